#pragma once

#include <string>
#include <string_view>

// Appends a name or folder path, cleaned for a string field of a directory
// data record (what cleanJsString gives), without a temporary.
// The field sits inside a double-quoted script string, is split at "*" by the
// page and is put into markup as it stands, so:
//   "\" -> "\\"            (script string escape)
//   "&" -> "&amp;"         (markup; the page relies on it)
//   "<" ">" "\"" "*" -> "&lt;" "&gt;" "&quot;" "&#42;"
//   control characters (below U+0020, and U+007F) -> "&#N;"
//   U+2028, U+2029 -> "\u2028", "\u2029" (line terminators in a script)
//   invalid UTF-8 -> U+FFFD
void appendCleanJsString(std::string& out, std::string_view s);

// The same as a new text.
std::string cleanJsString(std::string_view s);
