#pragma once

#include <string>

#include "snapshot/job_progress.h"
#include "snapshot/json_stream.h"
#include "snapshot/scan_pipeline.h"
#include "snapshot/scan_settings.h"

// Reads an export in the JSON format of the disk-usage tools (ncdu's
// versions 1.0 to 1.2, as ncdu -o, gdu -o and writeNcduExport write it)
// into the records a scan of the same tree gives: folders in snapshot
// order, each folder's files in collation order, the hidden, system and
// exclude filters applied where the export tells the facts. It streams: only
// the records grow, never the document. Names are bytes: invalid UTF-8 in
// the file is taken as it stands.
//
// What the export cannot tell is taken as the program's scan would see it
// most often: without its mode (ncdu -e), an item that is neither file nor
// folder is kept as a file, as a link is; without a link count (gdu), a
// file marked as having several names has two.

struct NcduImport {
  enum class Outcome : std::uint8_t { Complete, Cancelled, Refused };
  Outcome outcome = Outcome::Refused;
  ScanResult scan;         // Complete: as scanSnapshot gives it
  std::string rootFolder;  // the path the export names for its root
  std::string problem;     // Refused: what is wrong, and where ("line 3, column 7")
};

// Where the bytes come from (see JsonStream::Source).
using NcduSource = JsonStream::Source;

NcduImport readNcduExport(const NcduSource& source, const ScanSettings& filters, JobProgress& progress);

// Reads the file ("-": standard input), plain or gzip-compressed.
NcduImport importNcduExport(const std::string& file, const ScanSettings& filters, JobProgress& progress);
