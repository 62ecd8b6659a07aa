#pragma once

#include <string>
#include <vector>

// What the scan reads: where it starts, what it leaves out and how it walks.
// Part of a job's settings (JobSettings), normalised before the scan starts.
struct ScanSettings {
  std::string rootFolder;  // empty while unset
  bool includeHidden = false;
  bool includeSystem = false;
  // Items left out by name or by path below the root (see ExcludeRules).
  std::vector<std::string> excludePatterns;
  bool followLinks = false;      // enter links to folders, each real folder once
  bool stayOnOneDevice = false;  // folders on another device than the root stay empty
  unsigned scanThreads = 0;      // 0: the default for this machine
};
