#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

// Services of the desktop the window program runs on.
namespace platform {

// A window can be shown: on POSIX, DISPLAY or WAYLAND_DISPLAY is set; on
// Windows, the process runs on an interactive desktop (not as a service)
// and, under Wine, on an X display.
bool windowSystemAvailable();

// True when the path names a regular file (links followed).
bool isExistingFile(const std::string& path);

// The computer's name as the system reports it (empty when it cannot be read).
std::string hostName();

// The folder that holds the program's settings file named fileName: the
// executable's folder for a portable copy (the page template beside the
// executable, and the file already there or the folder writable), otherwise
// the user's configuration folder for the program ($XDG_CONFIG_HOME/lumenfold,
// by default ~/.config/lumenfold, the home folder taken from the user
// database when HOME is unset). Empty when the user has no home folder at
// all: the settings are then kept nowhere.
std::string settingsFolder(const std::string& fileName);
// The same decision for a given executable folder.
std::string settingsFolderFor(const std::string& executableFolder, const std::string& fileName);

// Opens a plain-text file in the desktop's default text editor, without a
// shell and without waiting for the editor; an editor that needs a terminal
// runs in x-terminal-emulator. Fails, with a description, when no editor
// could be started.
Status openInTextEditor(const std::string& file);
// Which editor openInTextEditor starts: the system's own Notepad, or the
// one the desktop names for plain text.
enum class TextEditor : std::uint8_t { Notepad, DesktopDefault };
TextEditor textEditor();

// Hands memory that the program has freed back to the system, so a finished
// job does not leave the process at its peak size.
void returnFreedMemory();

}  // namespace platform
