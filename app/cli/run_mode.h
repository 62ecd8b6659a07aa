#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks for before any window or job is set up.
enum class InfoRequest { Help, Version };

// -h, --help or --version anywhere after the program path, before any "--".
std::optional<InfoRequest> findInfoRequest(const std::vector<std::string>& tokens);

// Whether the run needs the window: interactive runs, and automated runs
// that are not silent, when a display can be opened. Everything else,
// including a command line that cannot be read, runs headless.
bool runNeedsWindow(const std::vector<std::string>& tokens, bool displayAvailable);

// A window can be shown (platform::windowSystemAvailable).
bool displayAvailable();
