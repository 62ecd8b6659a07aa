#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "page/comparison_data.h"
#include "platform/output_file.h"

// How a job ended.
enum class JobOutcome : std::uint8_t { Written, Cancelled, Failed };

// What stops a job, or spoils its end, as values: the front end turns them
// into the message a person reads.
enum class JobErrorKind : std::uint8_t {
  RootUnreadable,        // the root folder could not be opened or listed (path: the root); the job stops
  ScanEnded,             // an unexpected failure (memory exhausted) ended the scan; the job stops
  OutOfMemory,           // memory ran out after the scan; the job stops, an older page stays
  TemplateUnreadable,    // no template could be read; the job stops
  NoDirDataPlaceholder,  // the template has no "[DIR DATA]"; the job stops
  PageNotWritten,        // the page could not be written; the job stops, an older page stays
  PageNotOpened,         // the page was written but could not be opened in the browser
  ExportNotWritten,      // the export could not be written (path: the file); the job stops, an older one stays
  ImportRefused,         // the export to read is not one (systemMessage: why and where); the job stops
  CompareRefused,        // the earlier page to compare with cannot be read or is not one (path: it; systemMessage:
                         // why and where); nothing is scanned or written
};

// What a job that wrote its page (or its export) holds: for the line a
// command-line run ends with.
struct JobSummary {
  std::string pageFile;       // empty when no page was asked for
  // A set of pages per subtree (-split): how many beside pageFile, and their folder.
  std::uint64_t subtreePages = 0;
  std::string subtreePageFolder;
  std::string exportFile;     // empty when no export was asked for; "-": standard output
  std::uint64_t folders = 0;  // the root included
  std::uint64_t files = 0;
  std::uint64_t totalSize = 0;      // each file once, also when it has several names
  std::uint64_t allocatedSize = 0;  // the same, as allocated on disk
  std::uint64_t unreadableItems = 0;
  std::optional<SnapshotChange> change;  // what changed since the page compared with, when one was
};

struct JobError {
  JobErrorKind kind = JobErrorKind::PageNotWritten;
  std::string systemMessage;  // the system's own reason; empty when there is none
  std::string path;           // RootUnreadable: the root folder, raw bytes
  // PageNotWritten: the step that failed, and what became of an older page
  // (and, when it was partly overwritten, where the complete page is).
  struct PageWrite {
    platform::OutputPhase step = platform::OutputPhase::Open;
    platform::OldFile oldPage = platform::OldFile::None;
    std::string completePage;
  } pageWrite;
};

// How a job shows the errors of JobError, and what a written page lacks. The
// window shows a modal message box and returns when it is closed; the command
// line writes to standard error.
class JobNotifier {
 public:
  virtual ~JobNotifier() = default;
  // Called on the job's thread.
  virtual void notifyError(const JobError& error) = 0;
  // The page was written, but count items (folders that could not be listed,
  // items whose details could not be read) are missing from it. Called on
  // the job's thread, before the job ends.
  virtual void notifyUnreadItems(std::uint64_t count) = 0;
  // The page was written, but these exclude patterns (as given) matched no
  // item: probably mistyped. Called on the job's thread, before the job ends.
  virtual void notifyUnmatchedPatterns(const std::vector<std::string>& patterns) = 0;
  // The job wrote what it was asked to; called on the job's thread just
  // before it ends. The window tells its own way.
  virtual void notifyWritten(const JobSummary&) {}
};
