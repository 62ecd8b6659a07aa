#pragma once

#include <cstdint>
#include <string>

#include "platform/folder_handle.h"

// What a running job tells its front end, as values: the front end (the
// window, the command line) turns them into the texts a person reads. The
// core never formats a text for a person and never writes to a stream.

enum class JobPhase : std::uint8_t {
  FindingFolders,  // count: folders found so far, the root included
  ReadingFiles,    // count: files met so far, also those the filters drop
  WritingPage,     // count: files in the page; path unused
};

struct ProgressReport {
  JobPhase phase = JobPhase::FindingFolders;
  std::uint64_t count = 0;
  std::string path;  // the folder or file just reached, raw bytes
  // ReadingFiles: bytes of the files kept so far; WritingPage: of all files in the page.
  std::uint64_t bytes = 0;
  // ReadingFiles and WritingPage: every folder of the snapshot, the root included.
  std::uint64_t folders = 0;
};

// Why an item could not be read; the same kinds the file system gives.
using FailureKind = platform::FsFailureKind;

// What could not be done with an item.
enum class FailureSite : std::uint8_t {
  OpenFolder,            // a folder could not be opened: it is kept without content
  ListFolder,            // a folder was opened but its listing failed: kept without content
  ReadFolderTime,        // a folder that could not be opened has no readable time either
  ReadDetails,           // a file's (or a link's) details: it is kept without size and time
  FolderLinkNotEntered,  // a link to a folder entered already (otherPath: where): kept as the link itself
  FolderMetAgain,        // a folder (no link) kept empty as the same as another (otherPath: that one):
                         // one of its own ancestors (a bind mount of it), or, where each real folder
                         // is entered once (links followed, Windows junctions), one entered already
  ScanEnded,             // an unexpected failure (memory exhausted) ended the scan; no path
};

struct ScanFailure {
  // FindingFolders while the folders are found (in walk order), ReadingFiles
  // while the records are made (in record order).
  JobPhase phase = JobPhase::FindingFolders;
  FailureSite site = FailureSite::OpenFolder;
  FailureKind kind = FailureKind::Other;
  std::string path;           // the item, raw bytes
  std::string systemMessage;  // the system's own reason, once; empty when there is none
  std::string otherPath;      // FolderLinkNotEntered, FolderMetAgain: where the folder was entered first
};

// The job's side of its front end. The window's job worker and the command
// line each implement it; tests record what a job reports.
class JobProgress {
 public:
  virtual ~JobProgress() = default;
  // Called on the job's thread only.
  virtual void reportProgress(const ProgressReport& report) = 0;
  // Called on the job's thread only, in the order a single-threaded scan meets the items.
  virtual void reportFailure(const ScanFailure& failure) = 0;
  // Any thread.
  virtual bool isCancelled() const = 0;
};
