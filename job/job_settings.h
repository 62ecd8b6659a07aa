#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "page/page_settings.h"
#include "snapshot/scan_settings.h"

// The settings of one snapshot job, filled from the window or the command
// line: what the scan reads, what the page writer reads, and what the job
// does with the finished page on this desktop.
struct JobSettings {
  ScanSettings scan;
  PageSettings page;
  bool openInBrowser = false;
  // Where the snapshot also goes as an export of the disk-usage tools' JSON
  // format ("-": standard output); empty: nowhere. Without a page file the
  // export is all the job writes.
  std::string exportFile;
  // An export of that format to read instead of scanning ("-": standard
  // input): the scan's root comes from it, and with titleNeedsRoot set it
  // completes the page title too.
  std::string importFile;
  bool titleNeedsRoot = false;
  // More files than this in the snapshot make a set of pages: one for each
  // top-level subtree of more than a tenth of it, and a top page with the
  // rest (see split_plan.h). 0: always one page.
  std::uint64_t splitAboveFiles = 0;
  // An earlier page to compare the snapshot with: the page opens compared
  // with it, and the summary says what changed. Empty: none.
  std::string compareFile;
};

// Prepares a job's settings before the scan starts (runSnapshotJob does it
// itself; front ends need not):
// - scan.rootFolder becomes a full path (relative to the current folder, "."
//   and ".." and doubled "/" folded) without a trailing "/", the root "/" kept;
// - when page.linkFiles is set, a link root beginning with "http" (any case)
//   ends with "/", an absolute path (one leading "/") ends with "/", a drive
//   form ("X:...") ends with "\"; other link roots stay as they are.
void normaliseJobSettings(JobSettings& settings);

// Whether a link root must be refused. A root that begins with a URL scheme
// (letters, then ":"; a drive letter is a path) must name one that opens a
// file: file, http, https, smb or ftp. Any other scheme (javascript:, data:)
// would make every file link run or show something else.
bool isRefusedLinkRoot(std::string_view linkRoot);
