#pragma once

#include <string>

// The settings of one snapshot job. Filled from the window or the command
// line, normalised by job control, then only read by the worker.
struct SnapSettings {
  std::string rootFolder;   // empty while unset
  std::string title;
  std::string outputFile;   // empty while unset
  bool skipHiddenItems = true;
  bool skipSystemItems = true;
  bool openInBrowser = false;
  bool linkFiles = false;
  std::string linkRoot;
};
