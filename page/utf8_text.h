#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// File names are bytes; the page is UTF-8. These read bytes as UTF-8, giving
// U+FFFD for each invalid sequence, and write code points back.
namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point at pos, advancing pos past it. An invalid, overlong or
// truncated sequence, or an encoded surrogate, gives U+FFFD and advances by
// the longest invalid prefix (at least one byte).
char32_t next(std::string_view bytes, std::size_t& pos);

void append(std::string& out, char32_t codePoint);

// The text with every invalid sequence replaced by U+FFFD.
std::string sanitize(std::string_view bytes);

}  // namespace utf8
