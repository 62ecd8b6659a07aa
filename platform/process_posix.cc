#include "platform/process.h"

#include <unistd.h>

#include <vector>

#include "platform/fs.h"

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

std::string ExecutableFolder() { return FolderPart(ExecutablePath()); }

std::vector<std::string> ProgramDataFileCandidates(const std::string& name) {
  std::string folder = ExecutableFolder();
  return {JoinPath(folder, name), JoinPath(folder, "../share/lumenfold/" + name)};
}

bool CommandLineValuesKeepQuotes() { return true; }

std::optional<std::string> WholeCommandLine() { return std::nullopt; }

}  // namespace platform
