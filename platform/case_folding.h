#pragma once

namespace platform {

// The code point's simple case folding as the system defines it, for
// comparing texts without regard to letter case.
char32_t foldCase(char32_t codePoint);

}  // namespace platform
