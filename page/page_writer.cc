#include "page/page_writer.h"

#include "page/directory_records.h"
#include "snapshot/snapped_records.h"
#include "page/placeholders.h"
#include "page/scan_notes.h"
#include "page/template_text.h"
#include "platform/fs.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "snapshot/get_content.h"

namespace {

constexpr char kErrorCaption[] = "错误";
constexpr char kCancelled[] = "用户已取消";
constexpr char kGenerating[] = "正在生成 HTML 文件...";
constexpr char kErrorOccurred[] = "发生了一个错误...";
constexpr char kReady[] = "就绪!";
constexpr char kItemsUnread[] = " 个项目无法读取)";
constexpr char kCannotReadTemplate[] = "无法打开用于阅读的 Template.html";
constexpr char kCannotWrite[] = "无法打开要写入的文件:";
constexpr char kNoDirData[] = "Template.html 中没有 [DIR DATA] 占位符, 页面未写入";
constexpr char kCannotOpenPage[] = "无法在浏览器中打开页面:";
constexpr char kCannotReadRoot[] = "无法读取根文件夹: ";
constexpr char kScanEnded[] = "扫描未能完成, 页面未写入:";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using PageOpener = std::function<std::optional<std::string>(const std::string&)>;

class OutputFileSink final : public TextSink {
 public:
  explicit OutputFileSink(platform::OutputFile& file) : file_(file) {}
  bool Write(std::string_view text) override { return file_.Write(text); }

 private:
  platform::OutputFile& file_;
};

// The template text, from the given path or the first default location that
// holds one; nothing when none can be read.
std::optional<std::string> LoadTemplate(const PageJobOptions& options) {
  std::string error;  // the message names no file, so the reason is not needed
  if (!options.templatePath.empty()) return ReadTemplateText(options.templatePath, error);
  for (const std::string& candidate : TemplateCandidates()) {
    if (auto text = ReadTemplateText(candidate, error)) return text;
  }
  return std::nullopt;
}

JobOutcome Fail(BackgroundWorker& worker, JobNotifier& notifier, const std::string& text) {
  notifier.ShowError(kErrorCaption, text);
  worker.ReportProgress(0, kErrorOccurred);
  return JobOutcome::Failed;
}

// Writes the page completely to a temporary file and puts it in place of
// outputFile, or leaves outputFile as it was.
JobOutcome WritePage(const SnapSettings& settings, const std::vector<SnappedFolder>& content,
                     const FilledTemplate& page, BackgroundWorker& worker, JobNotifier& notifier) {
  platform::OutputFile file;
  auto writeFailed = [&] {
    return Fail(worker, notifier, std::string(kCannotWrite) + "\n\n" + file.Error());
  };
  if (!file.Open(settings.outputFile) || !file.Write(kByteOrderMark) || !file.Write(page.head)) {
    return writeFailed();
  }
  OutputFileSink sink(file);
  switch (BuildJavascriptContentArray(content, 0, sink, worker)) {
    case RecordsResult::WriteFailed: return writeFailed();
    case RecordsResult::Cancelled: break;
    case RecordsResult::Complete:
      if (!worker.CancellationPending()) {
        if (!file.Write(page.tail) || !file.Commit()) return writeFailed();
        return JobOutcome::Written;
      }
  }
  file.Discard();
  worker.ReportProgress(0, kCancelled);
  return JobOutcome::Cancelled;
}

}  // namespace

std::vector<std::string> TemplateCandidates() {
  return platform::ProgramDataFileCandidates("template.html");
}

JobOutcome backgroundWorker_DoWork(const SnapSettings& settings, BackgroundWorker& worker,
                                   JobNotifier& notifier, const PageJobOptions& options) {
  ScanResult scan = GetContent(settings, worker);
  // A root that cannot be read, or a scan that ended early, would give a
  // page that looks complete but is not: nothing is written.
  if (scan.outcome == ScanResult::Outcome::RootUnreadable) {
    return Fail(worker, notifier,
                kCannotReadRoot + platform::PrintablePath(settings.rootFolder) + "\n\n" + scan.failure.systemMessage);
  }
  if (scan.outcome == ScanResult::Outcome::Ended) {
    return Fail(worker, notifier, std::string(kScanEnded) + "\n\n" + scan.endedBy);
  }
  std::optional<std::vector<SnappedFolder>> content;
  if (scan.outcome == ScanResult::Outcome::Complete) content = std::move(scan.folders);
  if (!content || worker.CancellationPending()) {
    worker.ReportProgress(0, kCancelled);
    return JobOutcome::Cancelled;
  }
  const PageTotals totals = CountTotals(*content);
  worker.ReportProgress(0, kGenerating);

  FilledTemplate page;
  {
    std::optional<std::string> templateText = LoadTemplate(options);
    if (!templateText) return Fail(worker, notifier, kCannotReadTemplate);
    PlaceholderClock clock{options.now(), options.now()};
    page = FillTemplate(*templateText, PagePlaceholders(settings, totals, clock));
  }  // the template text goes; only its filled halves stay
  if (!page.hasDirData) return Fail(worker, notifier, kNoDirData);
  page.tail = WithScanNotes(page.tail, ScanNotesBlock(scan, settings));

  JobOutcome outcome = WritePage(settings, *content, page, worker, notifier);
  if (outcome != JobOutcome::Written) return outcome;
  content.reset();
  page = {};

  if (settings.openInBrowser) {
    auto open = options.openPage ? options.openPage : PageOpener(platform::OpenWithDefaultProgram);
    if (std::optional<std::string> error = open(settings.outputFile)) {
      notifier.ShowError(kErrorCaption, std::string(kCannotOpenPage) + "\n\n" + *error);
    }
  }
  const std::uint64_t unreadable = UnreadableItemCount(scan);
  if (unreadable > 0) notifier.ShowReadFailures(unreadable);
  worker.ReportProgress(100, unreadable > 0 ? kReady + std::string(" (") + std::to_string(unreadable) + kItemsUnread
                                            : std::string(kReady));
  return JobOutcome::Written;
}
