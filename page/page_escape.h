#pragma once

#include <string>
#include <string_view>

// Escapes for values put into the template. Both read the bytes as UTF-8
// (U+FFFD for invalid sequences).

// Text between tags or inside a double- or single-quoted attribute.
std::string escapeHtmlText(std::string_view s);

// The inside of a double-quoted script string: no value can end the string,
// break its line or close the script element.
std::string escapeJsString(std::string_view s);
