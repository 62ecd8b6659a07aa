#include "page/page_writer.h"

#include <future>

#include "page/directory_records.h"
#include "page/placeholders.h"
#include "page/scan_notes.h"
#include "page/script_blocks.h"
#include "page/size_data.h"
#include "page/template_text.h"
#include "platform/alongside.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/program_resource.h"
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
// holds one, else the one built into the program (a Windows program carries
// it, so that it runs alone); nothing when none can be read (the message
// names no file, so the reason is not kept).
std::optional<std::string> loadTemplate(const PageSources& sources) {
  const std::vector<std::string> candidates =
      sources.templatePath.empty() ? templateCandidates() : std::vector<std::string>{sources.templatePath};
  for (const std::string& candidate : candidates) {
    if (platform::Result<std::string> text = readTemplateText(candidate)) return std::move(text).value();
  }
  if (!sources.templatePath.empty()) return std::nullopt;
  if (std::optional<std::string_view> builtIn = platform::programResource(platform::kTemplateResource)) {
    return decodeTemplateBytes(*builtIn);
  }
  return std::nullopt;
}

// The notes that follow the records (what the snapshot lacks, sizes on
// disk), made on a thread of their own while the records are written: they
// read the same records, and would otherwise add their time to the job's.
std::future<std::string> notesAlongside(const ScanResult& scan, const ScanSettings& scanSettings,
                                        const std::string& dataBlocks) {
  return platform::startAlongside([&scan, &scanSettings, &dataBlocks] {
    return scanNotesBlock(scan, scanSettings) + sizeDataBlock(scan.folders, scan.sameFolders) + dataBlocks;
  });
}

// Writes the page completely to a temporary file and puts it in place of
// outputFile, or leaves outputFile as it was. The notes go before the
// tail's last "</body>".
PageWriteResult writeFilledPage(const std::string& outputFile, const std::vector<FolderRecord>& content,
                                const FilledTemplate& page, std::future<std::string>& notes, JobProgress& progress) {
  auto notWritten = [](const platform::OutputStatus& step) {
    return PageWriteResult{Outcome::NotWritten, step.error().description, step.error()};
  };
  platform::OutputFile file;
  platform::OutputStatus step = file.open(outputFile);
  if (step) step = file.write(kByteOrderMark);
  if (step) step = file.write(page.head);
  if (!step) return notWritten(step);
  OutputFileSink fileSink(file);
  ScriptBlockSink blockSink(fileSink);
  TextSink& sink = recordsCanSpanScripts(page.head) ? static_cast<TextSink&>(blockSink) : fileSink;
  switch (writeDirectoryRecords(content, 0, sink, progress)) {
    case RecordsOutcome::WriteFailed: return notWritten(fileSink.written());
    case RecordsOutcome::Cancelled: break;
    case RecordsOutcome::Complete:
      if (!progress.isCancelled()) {
        step = file.write(withScanNotes(page.tail, notes.get()));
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
    PlaceholderValues values = pagePlaceholders(settings, scanSettings.rootFolder, totals, clock, sources.program);
    values.push_back(recordCountPlaceholder(scan.folders.size()));
    page = fillTemplate(*templateText, values);
  }  // the template text goes; only its filled halves stay
  if (!page.hasDirData) return {Outcome::NoDirDataPlaceholder, {}, {}};
  std::future<std::string> notes = notesAlongside(scan, scanSettings, sources.dataBlocks);
  return writeFilledPage(settings.outputFile, scan.folders, page, notes, progress);
}
