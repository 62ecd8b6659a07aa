#pragma once

#include <string>
#include <vector>

namespace platform {

// The running program's own executable, as a full path, and its folder.
std::string ExecutablePath();
std::string ExecutableFolder();

// Where a file that ships with the program may lie, in the order to try:
// beside the executable (a portable copy), then the installed data folder.
std::vector<std::string> ProgramDataFileCandidates(const std::string& name);

}  // namespace platform
