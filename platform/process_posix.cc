#include "platform/process.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string ExecutableFolder() {
  std::string exe = ExecutablePath();
  auto slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : exe.substr(0, slash);
}

std::vector<std::string> ProgramDataFileCandidates(const std::string& name) {
  std::string folder = ExecutableFolder();
  std::string prefix = folder == "/" ? "" : folder;
  return {prefix + "/" + name, prefix + "/../share/lumenfold/" + name};
}

}  // namespace platform
