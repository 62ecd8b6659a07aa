/*
 * Runs one snapshot job from its settings to the finished page. runSnapshotJob normalises its own
 * copy of the settings and passes it to scanAndWrite, which takes the records from a scan or an
 * export, totals them, writes the page, then the export, and opens the page last. The steps share
 * one ScanResult, whose folders are given away only once the export has read them. A failure is
 * reported to the notifier where it is found, while a cancel is only returned.
 */
#include "job/snapshot_job.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "job/compared_page.h"
#include "job/split_pages.h"
#include "page/page_writer.h"
#include "platform/background_free.h"
#include "platform/output_file.h"
#include "platform/shell.h"
#include "snapshot/ncdu_export.h"
#include "snapshot/ncdu_import.h"
#include "snapshot/scan_pipeline.h"
#include "snapshot/snapshot_totals.h"

namespace {

using PageOpener = std::function<platform::Status(const std::string&)>;

// Returns Failed so that a caller can report and leave in one statement. The last field of the
// error stays empty, so a page that could not be written, which has output details to pass on,
// calls notifyError itself.
JobOutcome fail(JobNotifier& notifier, JobErrorKind kind, std::string systemMessage = {}, std::string path = {}) {
  notifier.notifyError({kind, std::move(systemMessage), std::move(path), {}});
  return JobOutcome::Failed;
}

// The totals a finished job reports, as the page counts them.
JobSummary summaryOf(const JobSettings& settings, const ScanResult& scan) {
  const SnapshotTotals totals = snapshotTotals(scan.folders);
  JobSummary summary;
  summary.pageFile = settings.page.outputFile;
  summary.exportFile = settings.exportFile;
  summary.unreadableItems = scan.unreadableItems;
  summary.folders = totals.folders;
  summary.files = totals.files;
  summary.totalSize = totals.apparentBytes;
  summary.allocatedSize = totals.bytesOnDisk;
  return summary;
}

// The export, to its file (complete, or not at all) or to standard output.
JobOutcome writeExport(const JobSettings& settings, const ScanResult& scan, const JobOptions& options,
                       JobProgress& progress, JobNotifier& notifier) {
  const NcduWriter writer{options.program.name, options.program.version, options.now()};
  std::string error;
  NcduWriteOutcome outcome;
  if (settings.exportFile == "-") {
    outcome = writeNcduExport(
        scan, writer,
        [&](std::string_view text) { return std::fwrite(text.data(), 1, text.size(), stdout) == text.size(); },
        progress);
    // stdout is buffered, so text that fwrite accepted can still fail to go out; the flush shows
    // that. An outcome that is already Cancelled or WriteFailed is kept.
    if (std::fflush(stdout) != 0 && outcome == NcduWriteOutcome::Complete) outcome = NcduWriteOutcome::WriteFailed;
    if (outcome == NcduWriteOutcome::WriteFailed) error = std::strerror(errno);
  } else {
    platform::OutputFile file;
    platform::OutputStatus step = file.open(settings.exportFile);
    // The callback stores each write's status in step, so the reason for a failed write is still
    // there for the message below. After a failed open the writer does not run at all.
    outcome = step ? writeNcduExport(
                         scan, writer, [&](std::string_view text) { return (step = file.write(text)).ok(); }, progress)
                   : NcduWriteOutcome::WriteFailed;
    // The flag is read again here, so a cancel that comes after the last record still prevents the
    // commit.
    if (outcome == NcduWriteOutcome::Complete && !progress.isCancelled()) step = file.commit();
    if (outcome == NcduWriteOutcome::Complete && (progress.isCancelled() || !step)) {
      outcome = progress.isCancelled() ? NcduWriteOutcome::Cancelled : NcduWriteOutcome::WriteFailed;
    }
    if (outcome != NcduWriteOutcome::Complete) file.discard();
    if (!step) error = step.error().description;
  }
  switch (outcome) {
    case NcduWriteOutcome::Complete: return JobOutcome::Written;
    case NcduWriteOutcome::Cancelled: return JobOutcome::Cancelled;
    case NcduWriteOutcome::WriteFailed: break;
  }
  return fail(notifier, JobErrorKind::ExportNotWritten, error, settings.exportFile);
}

// The records from the export instead of a scan; the settings learn its root.
ScanResult importRecords(JobSettings& settings, JobProgress& progress, JobNotifier& notifier) {
  NcduImport imported = importNcduExport(settings.importFile, settings.scan, progress);
  ScanResult scan;
  switch (imported.outcome) {
    case NcduImport::Outcome::Refused:
      notifier.notifyError({JobErrorKind::ImportRefused, imported.problem, settings.importFile, {}});
      // Ended on an import tells scanAndWrite that the message has been given, so it fails without
      // a second one.
      scan.outcome = ScanResult::Outcome::Ended;
      return scan;
    case NcduImport::Outcome::Cancelled: return scan;
    case NcduImport::Outcome::Complete: break;
  }
  settings.scan.rootFolder = imported.rootFolder;
  // The root is known only now, so the title is completed here: "Files in " and "/data" give
  // "Files in /data".
  if (settings.titleNeedsRoot) settings.page.title += imported.rootFolder;
  // The first normalising saw an empty link root and left it so. Filled from the import it needs
  // its closing separator, "/data" becoming "/data/", hence the second call.
  if (settings.page.linkFiles && settings.page.linkRoot.empty()) {
    settings.page.linkRoot = imported.rootFolder;
    // normaliseJobSettings also turns rootFolder into a full path on this system, which could
    // change a root recorded on another one, so it is saved and put back.
    const std::string root = settings.scan.rootFolder;
    normaliseJobSettings(settings);
    settings.scan.rootFolder = root;  // as the export names it
  }
  // A plain return would copy the records, because imported.scan is a member and not a local
  // variable.
  return std::move(imported.scan);
}

JobOutcome scanAndWrite(JobSettings& settings, JobProgress& progress, JobNotifier& notifier,
                        const JobOptions& options) {
  std::optional<OlderPage> older;
  // Read before the scan, so that an earlier page that cannot be used ends the job without the
  // wait.
  if (!settings.compareFile.empty() && !(older = readComparedPage(settings, notifier))) return JobOutcome::Failed;
  const bool importing = !settings.importFile.empty();
  ScanResult scan = importing ? importRecords(settings, progress, notifier) : scanSnapshot(settings.scan, progress);
  if (importing && scan.outcome == ScanResult::Outcome::Ended) return JobOutcome::Failed;  // told already
  // A root that cannot be read, or a scan that ended early, would give a
  // page that looks complete but is not: nothing is written.
  if (scan.outcome == ScanResult::Outcome::RootUnreadable) {
    return fail(notifier, JobErrorKind::RootUnreadable, scan.failure.systemMessage, settings.scan.rootFolder);
  }
  if (scan.outcome == ScanResult::Outcome::Ended) {
    return fail(notifier, JobErrorKind::ScanEnded, scan.endedBy.systemMessage);
  }
  // Failures are tested first, so they are reported even if a cancel was also asked for. The flag
  // counts even after a complete scan.
  if (scan.outcome != ScanResult::Outcome::Complete || progress.isCancelled()) return JobOutcome::Cancelled;

  JobSummary summary = summaryOf(settings, scan);
  PageSources sources;
  sources.program = options.program;
  sources.templatePath = options.templatePath;
  sources.now = options.now;
  // Must come before the writing, which is given the same sources and summary.
  if (older) compareWithEarlierPage(scan, settings, *older, sources, summary);
  older.reset();
  // Without a page file, a ready-made Written result takes a job that only exports through the
  // same switch.
  const PageWriteResult written = settings.page.outputFile.empty()
                                      ? PageWriteResult{PageWriteResult::Outcome::Written, {}, {}}
                                      : writeSnapshotPages(scan, settings, sources, progress, summary);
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
  // An export that fails or is cancelled ends the job here: a page written above stays, but it is
  // not opened and notifyWritten is not called.
  if (!settings.exportFile.empty()) {
    const JobOutcome exported = writeExport(settings, scan, options, progress, notifier);
    if (exported != JobOutcome::Written) return exported;
  }
  // The records are done with before the browser starts, and go while the
  // job ends.
  platform::freeInBackground(std::move(scan.folders));

  if (settings.openInBrowser) {
    // An empty openPage means the platform's own opener. A page that does not open is reported,
    // yet the job still returns Written, since the file is complete.
    auto open = options.openPage ? options.openPage : PageOpener(platform::openWithDefaultProgram);
    if (platform::Status opened = open(settings.page.outputFile); !opened) {
      notifier.notifyError({JobErrorKind::PageNotOpened, opened.error(), {}, {}});
    }
  }
  if (!scan.unmatchedExcludePatterns.empty()) notifier.notifyUnmatchedPatterns(scan.unmatchedExcludePatterns);
  if (scan.unreadableItems > 0) notifier.notifyUnreadItems(scan.unreadableItems);
  notifier.notifyWritten(summary);
  return JobOutcome::Written;
}

}  // namespace

JobOutcome runSnapshotJob(JobSettings settings, JobProgress& progress, JobNotifier& notifier,
                          const JobOptions& options) {
  // Normalising allocates too, so it is inside the try. Exceptions other than std::bad_alloc pass
  // on to the caller.
  try {
    normaliseJobSettings(settings);
    return scanAndWrite(settings, progress, notifier, options);
  } catch (const std::bad_alloc& e) {
    // Anywhere in the job (the records, the template, the page): the page
    // being written has gone with its OutputFile, an older page stays.
    return fail(notifier, JobErrorKind::OutOfMemory, e.what());
  }
}
