#pragma once

#include <string>
#include <string_view>
#include <vector>

// The files of a set of pages that a split snapshot makes beside its top
// page NAME.html: the subtree pages live in the folder NAME.d, one file per
// top-level folder. Folder names are outside input, so a page's file name
// keeps only what every file system takes; a name that had to change, that
// a Windows device would claim, or that another subtree of the set shares
// but for letter case gets a tag made from the folder name's bytes, so that
// the same folder gets the same file in every run.

// The folder of the subtree pages of the page outputFile: its name without
// a ".html" or ".htm" ending, then ".d".
std::string subtreePageFolder(const std::string& outputFile);

// The file names (no folder) of the pages of the top-level folders named
// folderNames (raw bytes), in the same order.
std::vector<std::string> subtreePageFileNames(const std::vector<std::string>& folderNames);

// A relative link to a file: each part percent-encoded as UTF-8, "/" between
// the parts, so that the set can be moved together.
std::string relativeLink(const std::vector<std::string_view>& parts);
