#include "page/page_writer.h"

#include "page/directory_records.h"
#include "page/placeholders.h"
#include "page/scan_notes.h"
#include "page/template_text.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "snapshot/records.h"
#include "snapshot/scan_pipeline.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using PageOpener = std::function<std::optional<std::string>(const std::string&)>;

class OutputFileSink final : public TextSink {
 public:
  explicit OutputFileSink(platform::OutputFile& file) : file_(file) {}
  bool write(std::string_view text) override { return file_.write(text); }

 private:
  platform::OutputFile& file_;
};

// The template text, from the given path or the first default location that
// holds one; nothing when none can be read.
std::optional<std::string> loadTemplate(const PageJobOptions& options) {
  std::string error;  // the message names no file, so the reason is not needed
  if (!options.templatePath.empty()) return readTemplateText(options.templatePath, error);
  for (const std::string& candidate : templateCandidates()) {
    if (auto text = readTemplateText(candidate, error)) return text;
  }
  return std::nullopt;
}

JobOutcome fail(JobNotifier& notifier, JobErrorKind kind, std::string systemMessage = {}, std::string path = {}) {
  notifier.notifyError({kind, std::move(systemMessage), std::move(path)});
  return JobOutcome::Failed;
}

// Writes the page completely to a temporary file and puts it in place of
// outputFile, or leaves outputFile as it was.
JobOutcome writePage(const SnapshotSettings& settings, const std::vector<FolderRecord>& content,
                     const FilledTemplate& page, JobProgress& progress, JobNotifier& notifier) {
  platform::OutputFile file;
  auto writeFailed = [&] { return fail(notifier, JobErrorKind::PageNotWritten, file.error()); };
  if (!file.open(settings.outputFile) || !file.write(kByteOrderMark) || !file.write(page.head)) {
    return writeFailed();
  }
  OutputFileSink sink(file);
  switch (writeDirectoryRecords(content, 0, sink, progress)) {
    case RecordsOutcome::WriteFailed: return writeFailed();
    case RecordsOutcome::Cancelled: break;
    case RecordsOutcome::Complete:
      if (!progress.isCancelled()) {
        if (!file.write(page.tail) || !file.commit()) return writeFailed();
        return JobOutcome::Written;
      }
  }
  file.discard();
  return JobOutcome::Cancelled;
}

// The totals a finished job reports: a file with several names counts once.
JobSummary summaryOf(const SnapshotSettings& settings, const std::vector<FolderRecord>& content,
                     std::uint64_t unreadableItems) {
  JobSummary summary;
  summary.pageFile = settings.outputFile;
  summary.exportFile = settings.exportFile;
  summary.unreadableItems = unreadableItems;
  summary.folders = content.size();
  summary.hasAllocatedSize = true;
  for (const FolderRecord& folder : content) {
    summary.files += folder.files.size();
    for (const FileRecord& file : folder.files) {
      summary.totalSize += static_cast<std::uint64_t>(file.size());
      summary.allocatedSize += static_cast<std::uint64_t>(file.allocatedSize());
      summary.hasAllocatedSize = summary.hasAllocatedSize && (file.hasAllocatedSize() || !file.hasSize());
    }
  }
  return summary;
}

}  // namespace

std::vector<std::string> templateCandidates() {
  return platform::programDataFileCandidates("template.html");
}

JobOutcome runSnapshotJob(const SnapshotSettings& settings, JobProgress& progress,
                          JobNotifier& notifier, const PageJobOptions& options) {
  ScanResult scan = scanSnapshot(settings, progress);
  // A root that cannot be read, or a scan that ended early, would give a
  // page that looks complete but is not: nothing is written.
  if (scan.outcome == ScanResult::Outcome::RootUnreadable) {
    return fail(notifier, JobErrorKind::RootUnreadable, scan.failure.systemMessage, settings.rootFolder);
  }
  if (scan.outcome == ScanResult::Outcome::Ended) {
    return fail(notifier, JobErrorKind::ScanEnded, scan.endedBy.systemMessage);
  }
  std::optional<std::vector<FolderRecord>> content;
  if (scan.outcome == ScanResult::Outcome::Complete) content = std::move(scan.folders);
  if (!content || progress.isCancelled()) return JobOutcome::Cancelled;
  const PageTotals totals = countTotals(*content);
  JobSummary summary = summaryOf(settings, *content, scan.unreadableItems);
  progress.reportProgress({JobPhase::WritingPage, 0, {}});

  FilledTemplate page;
  {
    std::optional<std::string> templateText = loadTemplate(options);
    if (!templateText) return fail(notifier, JobErrorKind::TemplateUnreadable);
    PlaceholderClock clock{options.now(), options.now()};
    page = fillTemplate(*templateText, pagePlaceholders(settings, totals, clock, options.program));
  }  // the template text goes; only its filled halves stay
  if (!page.hasDirData) return fail(notifier, JobErrorKind::NoDirDataPlaceholder);
  page.tail = withScanNotes(page.tail, scanNotesBlock(scan, settings));

  JobOutcome outcome = writePage(settings, *content, page, progress, notifier);
  if (outcome != JobOutcome::Written) return outcome;
  content.reset();
  page = {};

  if (settings.openInBrowser) {
    auto open = options.openPage ? options.openPage : PageOpener(platform::openWithDefaultProgram);
    if (std::optional<std::string> error = open(settings.outputFile)) {
      notifier.notifyError({JobErrorKind::PageNotOpened, *error, {}});
    }
  }
  if (scan.unreadableItems > 0) notifier.notifyUnreadItems(scan.unreadableItems);
  notifier.notifyWritten(summary);
  return JobOutcome::Written;
}
