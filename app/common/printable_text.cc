#include "app/common/printable_text.h"

#include <cstdio>

#include "page/utf8_text.h"

namespace {

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t cp = utf8::next(text, pos);
    if (isControl(cp)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(cp));
      out += escaped;
    } else if (cp == utf8::kReplacement) {
      utf8::append(out, cp);  // also stands for an invalid sequence
    } else {
      out.append(text, start, pos - start);
    }
  }
  return out;
}
