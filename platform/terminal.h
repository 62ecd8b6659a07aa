#pragma once

namespace platform {

// Whether standard error is a terminal, and its width in columns (0 when
// it is not a terminal or the width is unknown).
bool StandardErrorIsTerminal();
int StandardErrorColumns();

}  // namespace platform
