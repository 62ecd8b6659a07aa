#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_handle.h"
#include "snapshot/background_worker.h"
#include "snapshot/snap_settings.h"
#include "snapshot/snapped_records.h"

// The scan in one pipeline. Every folder is opened once, through its
// parent's open handle, and listed once; the details of its items are read
// relative to that handle and its files put in collation order, all on one
// pool of worker threads that take folders from a shared queue. The job's
// thread meanwhile goes through the folders in walk order (depth first, each
// folder followed by its own subtree, siblings in listing order), where it
// reports progress and failures in exactly the order a single thread would
// meet them, reads the cancel flag and decides which folder links to enter.
// It then sorts the folders and hands out the records.

// An item that could not be read, as the scan meets it.
struct ScanProblem {
  enum class Site : std::uint8_t {
    OpenFolder,            // a folder could not be opened: it is kept without content
    ListFolder,            // a folder was opened but its listing failed: kept without content
    ReadFolderTime,        // a folder that could not be opened also has no readable time
    ReadDetails,           // a file's (or a link's) details: it is kept without size and time
    FolderLinkNotEntered,  // a folder met again (otherPath: where it was entered first)
  };
  Site site = Site::OpenFolder;
  platform::FsFailure failure;
  std::string path;       // raw bytes
  std::string otherPath;  // FolderLinkNotEntered only
};

// What the pipeline tells its caller. Called on the job's thread only.
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  virtual bool isCancelled() = 0;
  // When a report is due: folders found so far (the root included) and the latest.
  virtual void foldersFound(std::uint64_t count, const std::string& path) = 0;
  // When a report is due: files met so far (also those the filters drop) and the latest.
  virtual void filesMet(std::uint64_t count, const std::string& path) = 0;
  // While the folders are found, in walk order.
  virtual void walkProblem(const ScanProblem& problem) = 0;
  // While the records are made, in record order.
  virtual void readProblem(const ScanProblem& problem) = 0;
};

struct ScanResult {
  enum class Outcome : std::uint8_t {
    Complete,
    Cancelled,
    RootUnreadable,  // the root could not be opened or listed: failure says why
    Ended,           // an unexpected failure (memory exhausted) ended the scan: endedBy says what
  };
  Outcome outcome = Outcome::Cancelled;
  std::vector<SnappedFolder> folders;  // in snapshot order; complete only when Complete

  // The positions in folders (its folder IDs, ascending) of the folders that
  // could not be listed, and how many items could not be read: those
  // folders, and the files and links whose details could not be read, each once.
  std::vector<std::uint32_t> unlistedFolders;
  std::uint64_t unreadableItems = 0;
  // Items left out by the exclude patterns (not entered, not counted), and,
  // apart from them, the folders kept empty because they lie on another device.
  std::uint64_t excludedItems = 0;
  std::vector<std::uint32_t> otherDeviceFolders;

  platform::FsFailure failure;  // RootUnreadable
  std::string endedBy;          // Ended: the failure's description
};

// For tests: runs on a worker just before it opens a folder, with its path.
struct ScanHooks {
  std::function<void(const std::string& path)> beforeOpeningFolder;
};

// Scans settings.rootFolder with settings.scanThreads workers (0: the default
// for this machine). The stopwatch paces the reports; it is restarted at
// the start and after the sort.
ScanResult runScan(const SnapSettings& settings, ScanObserver& observer, Stopwatch& stopwatch,
                   const ScanHooks& hooks = {});
