#pragma once

#include <string>
#include <string_view>

// The program keeps texts as UTF-8; collation and the Windows functions
// work on UTF-16.
namespace platform {

// Appends UTF-8 text as UTF-16; each invalid sequence (its longest invalid
// beginning, at least one byte) becomes U+FFFD.
void appendUtf16(std::string_view text, std::u16string* out);

// Appends UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
void appendUtf8(std::u16string_view utf16, std::string* out);

}  // namespace platform
