#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "snapshot/job_progress.h"

// Which of a job's failures become lines on standard output (in the form of
// user_texts::failureLine, which scripts read): each unreadable item once,
// and the folders that followed links lead to again, which are the normal
// work of following links and no failure, only when verbose.
class FailureLines {
 public:
  explicit FailureLines(bool verbose = false) : verbose_(verbose) {}

  // The line for the failure, or nothing when it is held back.
  std::optional<std::string> lineFor(const ScanFailure& failure);

  // The folders met again so far, told or not.
  std::uint64_t foldersMetAgain() const { return foldersMetAgain_; }

 private:
  bool verbose_;
  std::uint64_t foldersMetAgain_ = 0;
  // The folders whose opening or listing failed while the folders were
  // found: the records phase meets them again.
  std::unordered_set<std::string> unlistedFolders_;
};
