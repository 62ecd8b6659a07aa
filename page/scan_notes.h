#pragma once

#include <string>

#include "snapshot/scan_pipeline.h"
#include "snapshot/scan_settings.h"

// What a page says about the items its snapshot lacks, as one data block put
// after the records: a script element of type application/json with the id
// read_failures_data, which no browser runs, so a custom template without
// the code that shows it works as before. Its keys:
//   unlistedFolders     IDs of the folders that could not be listed
//   unreadableFiles     how many other items' details could not be read
//   excludedItems       items left out by the exclude patterns
//   excludePatterns     those patterns
//   otherDeviceFolders  IDs of the folders kept empty because they lie on another device
std::string scanNotesBlock(const ScanResult& scan, const ScanSettings& settings);

// The block in the tail of a filled template: before its last "</body>",
// or at its end when it has none.
std::string withScanNotes(const std::string& tail, const std::string& block);

