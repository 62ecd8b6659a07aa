#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The running program's own executable, as a full path, and its folder.
std::string executablePath();
std::string executableFolder();

// Where a file that ships with the program may lie, in the order to try:
// beside the executable (a portable copy), then the installed data folder.
std::vector<std::string> programDataFileCandidates(const std::string& name);

// Whether a double quote in a command-line value belongs to the value. On
// POSIX the shell has already removed its own quotes, so any quote left is
// part of a name; where the program splits its own command line, the
// parser's quote removal applies.
bool commandLineValuesKeepQuotes();

// Whether a command-line word beginning with "/" is first of all a path, as
// "/etc" is on POSIX, and an option ("/silent") only where no item of that
// name exists; on Windows such a word is an option.
bool slashWordsArePaths();

// The process's whole command line as one text (UTF-8), where the system
// hands it over that way (Windows); none where the shell has already split
// it into the words of argv.
std::optional<std::string> wholeCommandLine();

// How many cores this process may run on: those its affinity allows (as
// set by taskset, start /affinity or a container), at least 1.
unsigned usableCores();

// The rules this system's users know, for the texts that explain the
// options: hidden items are names beginning with "." or items with the
// hidden attribute; a job is ended from outside by Ctrl+C or SIGTERM, or by
// Ctrl+C or closing its console.
enum class SystemConventions : std::uint8_t { Posix, Windows };
SystemConventions systemConventions();

}  // namespace platform
