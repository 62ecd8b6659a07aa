#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reads the whole template as UTF-8 text. A byte-order mark decides the
// encoding (UTF-8, UTF-16 or UTF-32, either byte order) and is dropped;
// without one the bytes are UTF-8. Invalid sequences read as U+FFFD.
// Gives nothing, and the failure's description in error, when the file
// cannot be read.
std::optional<std::string> readTemplateText(const std::string& path, std::string& error);

// The decoding alone, for text already in memory.
std::string decodeTemplateBytes(std::string_view bytes);
