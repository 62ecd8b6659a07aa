#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// File names are bytes; the program's texts, the page and the system's wide
// functions want Unicode. These read bytes as UTF-8, giving U+FFFD for each
// invalid sequence, and write code points back.
namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point at pos, advancing pos past it. An invalid, overlong or
// truncated sequence, or an encoded surrogate, gives U+FFFD and advances by
// the longest invalid prefix (at least one byte).
char32_t next(std::string_view bytes, std::size_t& pos);

void append(std::string& out, char32_t codePoint);

// The text with every invalid sequence replaced by U+FFFD.
std::string sanitize(std::string_view bytes);

// Appends the text one code point at a time: escape(out, codePoint) appends
// its own form of it and says so by returning true; any other code point
// is copied as it stands, an invalid sequence as U+FFFD.
template <typename Escape>
void appendEscaped(std::string& out, std::string_view text, Escape escape) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t cp = next(text, pos);
    if (escape(out, cp)) continue;
    if (cp == kReplacement) {  // the same three bytes when the text held U+FFFD itself
      append(out, cp);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
}

}  // namespace utf8
