#pragma once

#include <string>

// Files that ship with the program, as both windows open them: beside the
// executable, or in the installed data folder (../share/lumenfold/ from the
// executable).

// The first of the two places that holds the file; the one beside the
// executable when neither does.
std::string programDataFile(const std::string& name);

std::string readMePath();
// The template the page writer reads, for editing.
std::string templatePathForEditing();
