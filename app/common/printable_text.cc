/*
 * Copies a text, writing its control characters as visible codes.
 */
#include "app/common/printable_text.h"

#include <cstdio>

#include "platform/utf8_text.h"

namespace {

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  utf8::appendEscaped(out, text, [](std::string& escaped, char32_t cp) {
    if (!isControl(cp)) return false;
    // Room enough: cp is at most 0x9F here, so a code takes four characters and the terminator.
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(cp));
    escaped += code;
    return true;
  });
  return out;
}
