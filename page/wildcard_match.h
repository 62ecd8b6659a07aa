#pragma once

#include <string_view>

// "*" any run, "?" one character, everything else itself; the whole text,
// character by character (code points). Without caseSensitive, letters
// compare by the system's case folding.
bool isWildcardMatch(std::string_view wildcard, std::string_view text, bool caseSensitive);
