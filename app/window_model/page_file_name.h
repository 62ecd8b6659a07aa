#pragma once

#include <string>

// How the save dialog is prefilled from the root folder, and how its answer
// becomes the page's file name.

// What the save dialog is asked with.
struct SaveDialogRequest {
  std::string startFolder;  // empty: the dialog's own choice
  std::string fileName;
};

// The root folder's own name, made safe as a file name on any system, with
// ".html" unless it already ends so: /data/Photos gives Photos.html, the root
// "/" gives root.html, a folder named site.html gives site.html.
std::string defaultPageFileName(const std::string& rootText);

// The folder the save dialog starts in: the root's parent folder, or empty
// (the dialog's own choice) for the root "/".
std::string saveDialogStartFolder(const std::string& rootText);

// The chosen name with ".html" appended unless it ends with it in any case:
// list.txt becomes list.txt.html.
std::string withHtmlExtension(const std::string& fileName);
