/*
 * Decides line by line from what earlier calls left behind, so one object must see a job's
 * failures in their order.
 */
#include "app/common/failure_lines.h"

#include "app/common/user_texts.h"

std::optional<std::string> FailureLines::lineFor(const ScanFailure& failure) {
  switch (failure.site) {
    case FailureSite::FolderLinkNotEntered:
    case FailureSite::FolderMetAgain:
      ++foldersMetAgain_;
      if (!verbose_) return std::nullopt;
      break;
    case FailureSite::OpenFolder:
    case FailureSite::ListFolder:
      // The finding phase tells the failure and remembers its path; the next report from another
      // phase is dropped and the path forgotten.
      if (failure.phase == JobPhase::FindingFolders) {
        unlistedFolders_.insert(failure.path);
      } else if (unlistedFolders_.erase(failure.path) > 0) {
        return std::nullopt;  // its last report, told already
      }
      break;
    case FailureSite::ReadFolderTime:
      if (unlistedFolders_.contains(failure.path)) return std::nullopt;
      break;
    case FailureSite::ReadDetails:
    case FailureSite::ScanEnded: break;
  }
  return user_texts::failureLine(failure);
}
