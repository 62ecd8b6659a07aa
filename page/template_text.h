#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

// Reads the whole template as UTF-8 text. A byte-order mark decides the
// encoding (UTF-8, UTF-16 or UTF-32, either byte order) and is dropped;
// without one the bytes are UTF-8. Invalid sequences read as U+FFFD.
// Fails, with a description naming the file, when it cannot be read.
platform::Result<std::string> readTemplateText(const std::string& path);

// The decoding alone, for text already in memory.
std::string decodeTemplateBytes(std::string_view bytes);
