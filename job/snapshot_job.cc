#include "job/snapshot_job.h"

#include <new>
#include <utility>
#include <vector>

#include "page/page_writer.h"
#include "platform/shell.h"
#include "snapshot/scan_pipeline.h"

namespace {

using PageOpener = std::function<platform::Status(const std::string&)>;

JobOutcome fail(JobNotifier& notifier, JobErrorKind kind, std::string systemMessage = {}, std::string path = {}) {
  notifier.notifyError({kind, std::move(systemMessage), std::move(path), {}});
  return JobOutcome::Failed;
}

JobOutcome scanAndWrite(JobSettings& settings, JobProgress& progress, JobNotifier& notifier,
                        const JobOptions& options) {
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
    case PageWriteResult::Outcome::NotWritten: {
      const platform::OutputFailure& failure = written.writeFailure;
      notifier.notifyError({JobErrorKind::PageNotWritten,
                            written.systemMessage,
                            {},
                            {failure.phase, failure.oldFile, failure.completeCopy}});
      return JobOutcome::Failed;
    }
  }
  // The records are done with before the browser starts.
  std::vector<FolderRecord>().swap(scan.folders);

  if (settings.openInBrowser) {
    auto open = options.openPage ? options.openPage : PageOpener(platform::openWithDefaultProgram);
    if (platform::Status opened = open(settings.page.outputFile); !opened) {
      notifier.notifyError({JobErrorKind::PageNotOpened, opened.error(), {}, {}});
    }
  }
  if (!scan.unmatchedExcludePatterns.empty()) notifier.notifyUnmatchedPatterns(scan.unmatchedExcludePatterns);
  if (scan.unreadableItems > 0) notifier.notifyUnreadItems(scan.unreadableItems);
  return JobOutcome::Written;
}

}  // namespace

JobOutcome runSnapshotJob(JobSettings settings, JobProgress& progress, JobNotifier& notifier,
                          const JobOptions& options) {
  try {
    normaliseJobSettings(settings);
    return scanAndWrite(settings, progress, notifier, options);
  } catch (const std::bad_alloc& e) {
    // Anywhere in the job (the records, the template, the page): the page
    // being written has gone with its OutputFile, an older page stays.
    return fail(notifier, JobErrorKind::OutOfMemory, e.what());
  }
}
