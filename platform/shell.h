#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace platform {

// Opens a file or a web address with the desktop's default handler, without
// a shell (the target is passed as one argument) and without waiting for it.
// Fails, with a description, when the handler could not be started.
Status openWithDefaultProgram(const std::string& target);

// Shows the file in the desktop's file manager, selected where the desktop
// can select it (Explorer; a file manager that serves the freedesktop
// FileManager1 interface), else its folder opened. Fails, with a
// description, when no file manager could be started.
Status showInFileManager(const std::string& file);

// Starts program (looked up on PATH) with the arguments, each passed as it
// stands, and does not wait for it; the child is reaped in the background.
Status startDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
