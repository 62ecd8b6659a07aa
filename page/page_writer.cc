#include "page/page_writer.h"

#include "page/directory_records.h"
#include "page/placeholders.h"
#include "page/scan_notes.h"
#include "page/size_data.h"
#include "page/template_text.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "snapshot/records.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using Outcome = PageWriteResult::Outcome;

// Keeps the write's failure, which the records' writer only sees as false.
class OutputFileSink final : public TextSink {
 public:
  explicit OutputFileSink(platform::OutputFile& file) : file_(file) {}
  bool write(std::string_view text) override {
    written_ = file_.write(text);
    return written_.ok();
  }
  const platform::OutputStatus& written() const { return written_; }

 private:
  platform::OutputFile& file_;
  platform::OutputStatus written_;
};

// The template text, from the given path or the first default location that
// holds one; nothing when none can be read (the message names no file, so
// the reason is not kept).
std::optional<std::string> loadTemplate(const PageSources& sources) {
  const std::vector<std::string> candidates =
      sources.templatePath.empty() ? templateCandidates() : std::vector<std::string>{sources.templatePath};
  for (const std::string& candidate : candidates) {
    if (platform::Result<std::string> text = readTemplateText(candidate)) return std::move(text).value();
  }
  return std::nullopt;
}

// Writes the page completely to a temporary file and puts it in place of
// outputFile, or leaves outputFile as it was.
PageWriteResult writeFilledPage(const std::string& outputFile, const std::vector<FolderRecord>& content,
                                const FilledTemplate& page, JobProgress& progress) {
  auto notWritten = [](const platform::OutputStatus& step) {
    return PageWriteResult{Outcome::NotWritten, step.error().description, step.error()};
  };
  platform::OutputFile file;
  platform::OutputStatus step = file.open(outputFile);
  if (step) step = file.write(kByteOrderMark);
  if (step) step = file.write(page.head);
  if (!step) return notWritten(step);
  OutputFileSink sink(file);
  switch (writeDirectoryRecords(content, 0, sink, progress)) {
    case RecordsOutcome::WriteFailed: return notWritten(sink.written());
    case RecordsOutcome::Cancelled: break;
    case RecordsOutcome::Complete:
      if (!progress.isCancelled()) {
        step = file.write(page.tail);
        if (step) step = file.commit();
        if (!step) return notWritten(step);
        return {Outcome::Written, {}, {}};
      }
  }
  file.discard();
  return {Outcome::Cancelled, {}, {}};
}

}  // namespace

std::vector<std::string> templateCandidates() {
  return platform::programDataFileCandidates("template.html");
}

PageWriteResult writePage(const ScanResult& scan, const ScanSettings& scanSettings, const PageSettings& settings,
                          const PageSources& sources, JobProgress& progress) {
  const SnapshotTotals totals = sources.headerTotals ? *sources.headerTotals : snapshotTotals(scan.folders);
  // The page's own totals (each shared file once): the front end shows
  // them once the page is written.
  progress.reportProgress({JobPhase::WritingPage, totals.files, {}, totals.apparentBytes, totals.folders});

  FilledTemplate page;
  {
    std::optional<std::string> templateText = loadTemplate(sources);
    if (!templateText) return {Outcome::TemplateUnreadable, {}, {}};
    PlaceholderClock clock{sources.now(), sources.now()};
    page = fillTemplate(*templateText,
                        pagePlaceholders(settings, scanSettings.rootFolder, totals, clock, sources.program));
  }  // the template text goes; only its filled halves stay
  if (!page.hasDirData) return {Outcome::NoDirDataPlaceholder, {}, {}};
  page.tail = withScanNotes(page.tail, scanNotesBlock(scan, scanSettings) +
                                           sizeDataBlock(scan.folders, scan.sameFolders) + sources.dataBlocks);
  return writeFilledPage(settings.outputFile, scan.folders, page, progress);
}
