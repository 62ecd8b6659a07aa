#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace platform {

// Opens a file or a web address with the desktop's default handler, without
// a shell (the target is passed as one argument) and without waiting for it.
// Fails, with a description, when the handler could not be started.
Status openWithDefaultProgram(const std::string& target);

// Starts program (looked up on PATH) with the arguments, each passed as it
// stands, and does not wait for it; the child is reaped in the background.
Status startDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
