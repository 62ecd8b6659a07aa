#include "job/snapshot_job.h"

#include <utility>
#include <vector>

#include "page/page_writer.h"
#include "platform/shell.h"
#include "snapshot/scan_pipeline.h"

namespace {

using PageOpener = std::function<platform::Status(const std::string&)>;

JobOutcome fail(JobNotifier& notifier, JobErrorKind kind, std::string systemMessage = {}, std::string path = {}) {
  notifier.notifyError({kind, std::move(systemMessage), std::move(path)});
  return JobOutcome::Failed;
}

}  // namespace

JobOutcome runSnapshotJob(JobSettings settings, JobProgress& progress, JobNotifier& notifier,
                          const JobOptions& options) {
  normaliseJobSettings(settings);
  ScanResult scan = scanSnapshot(settings.scan, progress);
  // A root that cannot be read, or a scan that ended early, would give a
  // page that looks complete but is not: nothing is written.
  if (scan.outcome == ScanResult::Outcome::RootUnreadable) {
    return fail(notifier, JobErrorKind::RootUnreadable, scan.failure.systemMessage, settings.scan.rootFolder);
  }
  if (scan.outcome == ScanResult::Outcome::Ended) {
    return fail(notifier, JobErrorKind::ScanEnded, scan.endedBy.systemMessage);
  }
  if (scan.outcome != ScanResult::Outcome::Complete || progress.isCancelled()) return JobOutcome::Cancelled;

  const PageWriteResult written =
      writePage(scan, settings.scan, settings.page, {options.program, options.templatePath, options.now}, progress);
  switch (written.outcome) {
    case PageWriteResult::Outcome::Written: break;
    case PageWriteResult::Outcome::Cancelled: return JobOutcome::Cancelled;
    case PageWriteResult::Outcome::TemplateUnreadable: return fail(notifier, JobErrorKind::TemplateUnreadable);
    case PageWriteResult::Outcome::NoDirDataPlaceholder: return fail(notifier, JobErrorKind::NoDirDataPlaceholder);
    case PageWriteResult::Outcome::NotWritten:
      return fail(notifier, JobErrorKind::PageNotWritten, written.systemMessage);
  }
  // The records are done with before the browser starts.
  std::vector<FolderRecord>().swap(scan.folders);

  if (settings.openInBrowser) {
    auto open = options.openPage ? options.openPage : PageOpener(platform::openWithDefaultProgram);
    if (platform::Status opened = open(settings.page.outputFile); !opened) {
      notifier.notifyError({JobErrorKind::PageNotOpened, opened.error(), {}});
    }
  }
  if (scan.unreadableItems > 0) notifier.notifyUnreadItems(scan.unreadableItems);
  return JobOutcome::Written;
}
