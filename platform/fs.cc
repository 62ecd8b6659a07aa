/*
 * Passes path bytes through unchanged, UTF-8 included, but escapes 0x00 to 0x1F and 0x7F, so a
 * newline becomes \x0A.
 */
#include "platform/fs.h"

#include <cstdio>

namespace platform {

std::string printablePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    // Where char is signed, bytes from 0x80 on are negative and would pass the test for control
    // characters.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace platform
