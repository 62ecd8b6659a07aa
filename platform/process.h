#pragma once

#include <string>

namespace platform {

// The running program's own executable, as a full path, and its folder.
std::string ExecutablePath();
std::string ExecutableFolder();

}  // namespace platform
