#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/folder_handle.h"
#include "snapshot/job_progress.h"
#include "snapshot/progress_pacer.h"
#include "snapshot/records.h"
#include "snapshot/scan_settings.h"

// The scan in one pipeline. Every folder is opened once, through its
// parent's open handle, and listed once; the details of its items are read
// relative to that handle and its files put in collation order, all on one
// pool of worker threads that take folders from a shared queue. The job's
// thread meanwhile goes through the folders in walk order (depth first, each
// folder followed by its own subtree, siblings in listing order), where it
// reports progress and failures in exactly the order a single thread would
// meet them, reads the cancel flag and decides which folder links to enter.
// It then sorts the folders and hands out the records. Progress and failures
// go to the job's JobProgress, on the job's thread only.

struct ScanResult {
  enum class Outcome : std::uint8_t {
    Complete,
    Cancelled,
    RootUnreadable,  // the root could not be opened or listed: failure says why
    Ended,           // an unexpected failure (memory exhausted) ended the scan: endedBy says what
  };
  Outcome outcome = Outcome::Cancelled;
  std::vector<FolderRecord> folders;  // in snapshot order; complete only when Complete

  // The positions in folders (its folder IDs, ascending) of the folders that
  // could not be listed, and how many items could not be read: those
  // folders, and the files and links whose details could not be read, each once.
  std::vector<std::uint32_t> unlistedFolders;
  std::uint64_t unreadableItems = 0;
  // Items left out by the exclude patterns (not entered, not counted), and,
  // apart from them, the folders kept empty because they lie on another device.
  std::uint64_t excludedItems = 0;
  std::vector<std::uint32_t> otherDeviceFolders;
  // The exclude patterns, as given, that matched no item of the scan.
  std::vector<std::string> unmatchedExcludePatterns;
  // Folders kept empty because they are another folder of the snapshot
  // (folder ID, then that folder's ID; ascending): one that would enter
  // itself, or, where each real folder is entered once (links followed,
  // Windows junctions), a place reached after the first.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sameFolders;

  platform::FsFailure failure;  // RootUnreadable
  // Ended: what ended it (OutOfResources when memory ran out) and the
  // failure's own message; also reported as a ScanEnded failure.
  platform::FsFailure endedBy;
};

// For tests: beforeOpeningFolder runs on a worker just before it opens a
// folder, with its path; beforeSortingFolders on the job's thread once the
// walk is over, just before the folders are sorted; leftoversFreed once what
// a scan that did not complete held is freed (on a thread of its own).
struct ScanHooks {
  std::function<void(const std::string& path)> beforeOpeningFolder;
  std::function<void()> beforeSortingFolders;
  std::function<void()> leftoversFreed;
};

// Scans settings.rootFolder (the root itself always included) with
// settings.scanThreads workers (0: the default for this machine). The pacer
// paces the progress reports; it is restarted at the start and after the
// sort. Unreadable items are reported as failures and kept with what could
// be read; the result holds records exactly when the scan was complete.
ScanResult scanSnapshot(const ScanSettings& settings, JobProgress& progress,
                        ProgressPacer pacer = ProgressPacer(), const ScanHooks& hooks = {});
