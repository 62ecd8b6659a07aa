/*
 * Converts between UTF-8 and UTF-16 one code point at a time, leaving the UTF-8 side to utf8::next
 * and utf8::append.
 */
#include "platform/utf16_text.h"

#include "platform/utf8_text.h"

namespace platform {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void appendUtf16(std::string_view text, std::u16string* out) {
  // The byte count is enough: a sequence never gives more units than it has bytes, four bytes
  // giving two units at most.
  out->reserve(out->size() + text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = utf8::next(text, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here: its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200,
      // give 0xDE00.
      cp -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
  }
}

void appendUtf8(std::u16string_view utf16, std::string* out) {
  out->reserve(out->size() + utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char16_t unit = utf16[i];
    if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
      // Advancing i uses up the low half, which the next round would otherwise report as a lone
      // surrogate.
      char16_t low = utf16[++i];
      utf8::append(*out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      utf8::append(*out, utf8::kReplacement);
    } else {
      utf8::append(*out, unit);
    }
  }
}

}  // namespace platform
