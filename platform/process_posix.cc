/*
 * Answers questions about the running process: its executable is read from /proc, its cores from
 * the scheduler's affinity mask, and the command-line rules are fixed answers. The data file
 * candidates are built from the executable's folder.
 */
#include "platform/process.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/paths.h"

namespace platform {

std::string executablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long target short without an error and adds no terminator, so a completely
    // filled buffer counts as cut and is read again at double size.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string executableFolder() { return folderPart(executablePath()); }

std::vector<std::string> programDataFileCandidates(const std::string& name) {
  std::string folder = executableFolder();
  return {joinPath(folder, name), joinPath(folder, "../share/lumenfold/" + name)};
}

bool commandLineValuesKeepQuotes() { return true; }

bool slashWordsArePaths() { return true; }

std::optional<std::string> wholeCommandLine() { return std::nullopt; }

unsigned usableCores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(CPU_COUNT(&allowed), 1);
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(std::thread::hardware_concurrency(), 1u);
}

SystemConventions systemConventions() { return SystemConventions::Posix; }

}  // namespace platform
