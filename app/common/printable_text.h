#pragma once

#include <string>
#include <string_view>

// A text from the file system made safe for one line of a terminal or a log:
// control characters (C0, DEL and C1), which could break the line or steer a
// terminal, become "\xNN"; invalid UTF-8 becomes U+FFFD.
std::string printableText(std::string_view text);
