#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs the window until the program ends, and gives the exit status; nothing
// when no window can be opened (no display), and the run goes on without one.
// commandLine: the process's arguments, the program path first.
std::optional<int> runWindowApp(const std::vector<std::string>& commandLine);
