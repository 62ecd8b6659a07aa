#include "platform/descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// The descriptors open now: the entries of /proc/self/fd (less the one that
// lists them), or, without /proc, a probe of each number below the limit.
std::size_t openDescriptors(rlim_t limit) {
  if (DIR* dir = opendir("/proc/self/fd")) {
    std::size_t count = 0;
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
    return count > 0 ? count - 1 : 0;
  }
  std::size_t count = 0;
  for (rlim_t fd = 0; fd < limit && fd < 65536; ++fd) {
    if (fcntl(static_cast<int>(fd), F_GETFD) != -1) ++count;
  }
  return count;
}

}  // namespace

std::optional<std::size_t> spareDescriptors() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const std::size_t open = openDescriptors(limit.rlim_cur);
  return limit.rlim_cur > open ? static_cast<std::size_t>(limit.rlim_cur) - open : 0;
}

}  // namespace platform
