#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

// The folder that holds the further pages of a set beside the page that
// links to them: made by the program, written into, and tidied of pages a
// later run no longer writes.
namespace platform {

// Makes the folder (its parent must be there), or takes the one that is
// there when it is a real folder of the caller's. A link, any other item,
// or another user's folder is refused: in a folder that others may write,
// such as /tmp, it would send the pages, and the tidying, somewhere else.
// The error is "PATH: REASON".
Status makePageFolder(const std::string& path);

// The names of the regular files of the folder that end with ending (any
// letter case); links and folders are left out.
Result<std::vector<std::string>> filesEndingWith(const std::string& folder, const std::string& ending);

// Removes a file of the folder; false when it could not be removed.
bool removeFileOf(const std::string& folder, const std::string& name);

// Removes the folder when it is empty; leaves it otherwise.
void removeFolderIfEmpty(const std::string& path);

}  // namespace platform
