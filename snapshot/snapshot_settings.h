#pragma once

#include <string>
#include <vector>

// The settings of one snapshot job. Filled from the window or the command
// line, normalised by job control, then only read by the worker.
struct SnapshotSettings {
  std::string rootFolder;   // empty while unset
  std::string title;
  std::string outputFile;   // empty while unset
  bool skipHiddenItems = true;
  bool skipSystemItems = true;
  bool openInBrowser = false;
  bool linkFiles = false;
  std::string linkRoot;
  // Items left out by name or by path below the root (see ExcludeRules).
  std::vector<std::string> excludePatterns;
  bool followLinks = false;      // enter links to folders, each real folder once
  bool stayOnOneDevice = false;  // folders on another device than the root stay empty
  unsigned scanThreads = 0;      // 0: the default for this machine
  // Where the snapshot also goes as an export of the disk-usage tools'
  // JSON format ("-": standard output); empty: nowhere. Without outputFile
  // the export is all the job writes.
  std::string exportFile;
  // An export of that format to read instead of scanning ("-": standard
  // input); rootFolder then comes from it, and with titleNeedsRoot set it
  // completes the title too.
  std::string importFile;
  bool titleNeedsRoot = false;
};
