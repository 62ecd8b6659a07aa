#pragma once

#include <string>

// What the page writer reads besides the scan: where the page goes and what
// it shows about itself. Part of a job's settings (JobSettings).
struct PageSettings {
  std::string outputFile;  // empty while unset
  std::string title;
  bool linkFiles = false;
  std::string linkRoot;
};
