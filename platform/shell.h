#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Opens a file or a web address with the desktop's default handler, without
// a shell (the target is passed as one argument) and without waiting for it.
// Gives an error description, or nothing when the handler was started.
std::optional<std::string> openWithDefaultProgram(const std::string& target);

// Shows the file in the desktop's file manager, selected where the desktop
// can select it (Explorer; a file manager that serves the freedesktop
// FileManager1 interface), else its folder opened. Does not wait. Gives an
// error description, or nothing when the file manager was started.
std::optional<std::string> showInFileManager(const std::string& file);

// Starts program (looked up on PATH) with the arguments, each passed as it
// stands, and does not wait for it; the child is reaped in the background.
std::optional<std::string> startDetached(const std::string& program,
                                         const std::vector<std::string>& arguments);

}  // namespace platform
