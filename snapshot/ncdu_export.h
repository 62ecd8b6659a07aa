#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "snapshot/job_progress.h"
#include "snapshot/scan_pipeline.h"

// The snapshot in the JSON export format of the disk-usage tools, version
// 1.2 of ncdu's: [1,2,{metadata},[root info, files..., [subfolder...]...]].
// Each file has its length (asize), its size on disk (dsize) when known and
// its time (mtime); a file with several names its inode, link count and
// hlnkc (the device on the folders, where it changes); a file whose
// details could not be read, and a folder that could not be listed, have
// read_error; a folder kept empty because it lies on another device is
// excluded "otherfs". Folders have no size of their own, so ncdu's totals
// are this program's. Names that are not valid UTF-8 get U+FFFD in place of
// each invalid sequence, so that every JSON reader takes the file.

struct NcduWriter {
  std::string programName;
  std::string programVersion;
  std::int64_t timestamp = 0;  // Unix seconds
};

enum class NcduWriteOutcome : std::uint8_t { Complete, Cancelled, WriteFailed };

// Writes the export of a complete scan through write, in pieces of a few
// kilobytes; write gives false when it could not. Cancel is read between folders.
NcduWriteOutcome writeNcduExport(const ScanResult& scan, const NcduWriter& writer,
                                 const std::function<bool(std::string_view)>& write, const JobProgress& progress);

// A JSON string literal of the bytes, quotes included (also for the reader's tests).
void appendJsonString(std::string& out, std::string_view bytes);
