/*
 * Opens files as close-on-exec descriptors; "-" yields a duplicate, so the caller's close leaves
 * standard input itself open.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

int openForReading(const std::string& path) {
  if (path == "-") return fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool nameMarksHidden(std::string_view name) { return name.starts_with('.'); }

}  // namespace platform
