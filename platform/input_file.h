#pragma once

#include <string>
#include <string_view>

namespace platform {

// A file descriptor that reads the file's bytes unchanged, for a reader
// that takes descriptors (zlib); "-" is standard input, in binary mode
// where the system has a text mode. -1 with errno set when it cannot be
// opened. The caller closes it.
int openForReading(const std::string& path);

// A name is a hidden item by itself: POSIX marks hidden items by a leading
// "."; Windows by an attribute, which no name carries.
bool nameMarksHidden(std::string_view name);

}  // namespace platform
