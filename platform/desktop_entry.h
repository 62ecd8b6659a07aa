#pragma once

#include <optional>
#include <string>
#include <vector>

// Freedesktop desktop entries: enough to start the application a desktop
// names as the default for a file type.
namespace platform {

struct DesktopEntry {
  std::string exec;       // the Exec line, unparsed
  std::string icon;       // Icon, for the %i field code
  std::string name;       // Name, for the %c field code
  bool terminal = false;  // the program needs a terminal
  bool hidden = false;    // Hidden=true: the entry counts as deleted
};

// Reads the [Desktop Entry] group of a desktop file's text.
DesktopEntry parseDesktopEntry(const std::string& text);

// Turns an Exec line into the argument list that opens `file`: quoting as
// desktop entries define it, %f %F %u %U replaced by the file (appended when
// the line has none), %i %c %k expanded, other field codes dropped. Nothing
// when the line is malformed (an unterminated quote) or empty.
std::optional<std::vector<std::string>> execArguments(const DesktopEntry& entry,
                                                     const std::string& entryPath,
                                                     const std::string& file);

// The desktop file for a desktop file id, searched in the data folders
// ($XDG_DATA_HOME, then $XDG_DATA_DIRS) under applications/; an id holding
// "-" may also stand for a subfolder ("kde-foo.desktop" → kde/foo.desktop).
std::optional<std::string> findDesktopFile(const std::string& id);

}  // namespace platform
