/*
 * Opens paths as wide text and in binary mode, so that no byte is translated.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "platform/wide_text_win32.h"

namespace platform {

int openForReading(const std::string& path) {
  if (path == "-") {
    // Set before duplicating, so that the copy is binary too.
    _setmode(_fileno(stdin), _O_BINARY);
    return _dup(_fileno(stdin));
  }
  return _wopen(win32::systemPath(path).c_str(), _O_RDONLY | _O_BINARY);
}

bool nameMarksHidden(std::string_view) { return false; }

}  // namespace platform
