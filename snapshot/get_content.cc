/*
 * Runs a scan on behalf of a background worker, translating between the two. An observer turns the
 * scan's callbacks into progress texts and diagnostic lines and passes the worker's cancel request
 * back as the answer to isCancelled. The scan's result goes to the caller as it is, whatever its
 * outcome.
 */
#include "snapshot/get_content.h"

#include "platform/fs.h"
#include "snapshot/diagnostics.h"

namespace {

// NotAFolder shares the name NotFound, and kinds without a case of their own become IOError.
std::string kindName(platform::FsFailureKind kind) {
  switch (kind) {
    case platform::FsFailureKind::PermissionDenied: return "PermissionDenied";
    case platform::FsFailureKind::NotFound:
    case platform::FsFailureKind::NotAFolder: return "NotFound";
    case platform::FsFailureKind::PathTooLong: return "PathTooLong";
    case platform::FsFailureKind::TooManyLinks: return "TooManyLinks";
    default: return "IOError";
  }
}

std::string message(const ScanProblem& problem) {
  const char* what = "cannot read the details of";
  if (problem.site == ScanProblem::Site::OpenFolder) what = "cannot open folder";
  if (problem.site == ScanProblem::Site::ListFolder) what = "cannot list folder";
  return std::string(what) + " '" + platform::PrintablePath(problem.path) + "': " + problem.failure.systemMessage;
}

// Progress texts and failure lines as the window and the command line show them.
class WorkerObserver final : public ScanObserver {
 public:
  explicit WorkerObserver(BackgroundWorker& worker) : worker_(worker) {}

  bool isCancelled() override { return worker_.CancellationPending(); }
  // The count follows the dots directly here but after a space in filesMet; the tests compare both
  // texts literally.
  void foldersFound(std::uint64_t count, const std::string& path) override {
    worker_.ReportProgress(0, "正在获取文件夹..." + std::to_string(count) + " (" + path + ")");
  }
  void filesMet(std::uint64_t count, const std::string& path) override {
    worker_.ReportProgress(0, "正在读取文件... " + std::to_string(count) + " (" + path + ")");
  }
  void walkProblem(const ScanProblem& problem) override {
    // A link leading back is noted without the ERROR prefix, and it has a second path in place of
    // a system message.
    if (problem.site == ScanProblem::Site::FolderLinkNotEntered) {
      WriteDiagnosticLine("Folder link not entered: " + platform::PrintablePath(problem.path) + " leads back to " +
                          platform::PrintablePath(problem.otherPath));
      return;
    }
    WriteDiagnosticLine("ERROR in DirSearch():" + message(problem));
  }
  // Tests pick these lines out by the kind before the first colon and by the closing words.
  void readProblem(const ScanProblem& problem) override {
    WriteDiagnosticLine(kindName(problem.failure.kind) + ": " + message(problem) + " Exception caught.");
  }

 private:
  BackgroundWorker& worker_;
};

}  // namespace

ScanResult GetContent(const SnapSettings& settings, BackgroundWorker& bgWorker) {
  return GetContent(settings, bgWorker, Stopwatch());
}

ScanResult GetContent(const SnapSettings& settings, BackgroundWorker& bgWorker, Stopwatch stopwatch,
                      const ScanHooks& hooks) {
  WorkerObserver observer(bgWorker);
  ScanResult result = runScan(settings, observer, stopwatch, hooks);
  // Only an early end gets a line here; cancel and an unreadable root show in the outcome alone.
  if (result.outcome == ScanResult::Outcome::Ended) WriteDiagnosticLine(result.endedBy + " exception caught.");
  return result;
}
