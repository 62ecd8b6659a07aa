#include "app/common/user_texts.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/common/app_info.h"
#include "app/common/printable_text.h"
#include "platform/process.h"

namespace user_texts {

std::string progressText(const ProgressReport& report) {
  switch (report.phase) {
    case JobPhase::FindingFolders:
      return "正在获取文件夹..." + std::to_string(report.count) + " (" + printableText(report.path) + ")";
    case JobPhase::ReadingFiles:
      return "正在读取文件... " + std::to_string(report.count) + " (" + printableText(report.path) + ")";
    case JobPhase::WritingPage:
      return "正在生成 HTML 文件...";
  }
  return {};
}

std::string outcomeText(JobOutcome outcome, std::uint64_t unreadItems) {
  switch (outcome) {
    case JobOutcome::Written:
      return unreadItems == 0 ? "就绪!" : "就绪! (" + std::to_string(unreadItems) + " 个项目无法读取)";
    case JobOutcome::Cancelled: return "用户已取消";
    case JobOutcome::Failed: return "发生了一个错误...";
  }
  return {};
}

std::string unreadItemsLine(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " item" : " items") + " could not be read; the page holds the rest";
}

namespace {

// A byte count for the command line's summary: the window's form, with
// bytes in English.
std::string summarySize(std::uint64_t bytes) { return bytes < 1024 ? std::to_string(bytes) + " B" : sizeText(bytes); }

std::string countText(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A moment as local time, to the minute, in the order scripts sort.
std::string minuteText(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  const std::tm* local = std::localtime(&time);
  char text[32];
  if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0)
    return std::to_string(unixSeconds);
  return text;
}

// "+9.2 GB since 2027-01-02 03:00; grew most: /srv/share/video +8.1 GB"
std::string changeText(const SnapshotChange& change) {
  std::string text = std::string(change.bytes == 0 ? "±" : change.shrank ? "-" : "+") + summarySize(change.bytes);
  text += change.since ? " since " + minuteText(*change.since) : std::string(" since the earlier page");
  if (!change.grewMostPath.empty()) {
    text += "; grew most: " + printableText(change.grewMostPath) + " +" + summarySize(change.grewMostBytes);
  }
  return text;
}

// Which step of writing the page failed, what failed, and what became of the older page.
std::string pageNotWrittenText(const JobError& error) {
  std::string text;
  switch (error.pageWrite.step) {
    case platform::OutputPhase::Open: text = "无法打开要写入的文件:"; break;
    case platform::OutputPhase::Write: text = "无法写入页面:"; break;
    case platform::OutputPhase::Replace: text = "无法用新页面替换旧页面:"; break;
  }
  text += "\n\n" + printableText(error.systemMessage);
  switch (error.pageWrite.oldPage) {
    case platform::OldFile::None: break;
    case platform::OldFile::Kept: text += "\n\n旧页面未改动."; break;
    case platform::OldFile::Lost:
      text += "\n\n旧页面已被部分覆盖, 完整的页面保存在: " + printableText(error.pageWrite.completePage);
      break;
  }
  return text;
}

}  // namespace

std::string summaryLine(const JobSummary& summary, double seconds, std::uint64_t foldersMetAgain) {
  std::string written;
  if (!summary.pageFile.empty()) written = printableText(summary.pageFile);
  if (!summary.exportFile.empty()) {
    if (!written.empty()) written += " and ";
    written +=
        summary.exportFile == "-" ? std::string("the export on standard output") : printableText(summary.exportFile);
  }
  std::string text = "wrote " + written + ": " + countText(summary.folders, "folder", "folders") + ", " +
                     countText(summary.files, "file", "files") + ", " + summarySize(summary.totalSize);
  text += " (" + summarySize(summary.allocatedSize) + " on disk)";
  char time[32];
  std::snprintf(time, sizeof time, " in %.1f s", seconds);
  text += time;
  if (summary.unreadableItems > 0) text += "; " + std::to_string(summary.unreadableItems) + " unreadable";
  if (foldersMetAgain > 0) {
    text += "; " + countText(foldersMetAgain, "folder", "folders") + " met again through links, not entered twice";
  }
  if (summary.change) text += "; " + changeText(*summary.change);
  return text;
}

std::string cancelledLine(bool oldPageKept) {
  return oldPageKept ? "cancelled; the old page was kept" : "cancelled; nothing was written";
}

std::string standardOutputFailedLine(const std::string& reason) { return "cannot write to standard output: " + reason; }

std::string unmatchedPatternLine(const std::string& pattern) {
  return "warning: the exclude pattern '" + printableText(pattern) + "' matched nothing";
}

std::string jobErrorText(const JobError& error) {
  const std::string reason = printableText(error.systemMessage);
  switch (error.kind) {
    case JobErrorKind::RootUnreadable: return rootUnreadableText(error.path, error.systemMessage);
    case JobErrorKind::ScanEnded: return "扫描未能完成, 页面未写入:\n\n" + reason;
    case JobErrorKind::OutOfMemory: return "内存不足, 页面未写入, 旧页面未改动:\n\n" + reason;
    case JobErrorKind::TemplateUnreadable: return "无法打开用于阅读的 Template.html";
    case JobErrorKind::NoDirDataPlaceholder: return "Template.html 中没有 [DIR DATA] 占位符, 页面未写入";
    case JobErrorKind::PageNotWritten: return pageNotWrittenText(error);
    case JobErrorKind::PageNotOpened: return "无法在浏览器中打开页面:\n\n" + reason;
    case JobErrorKind::ExportNotWritten: return "无法写入导出文件 " + printableText(error.path) + ":\n\n" + reason;
    case JobErrorKind::ImportRefused: return "无法读取导出文件 " + printableText(error.path) + ":\n\n" + reason;
    case JobErrorKind::CompareRefused:
      return "cannot compare with the page " + printableText(error.path) + ": " + reason + "; nothing was written";
  }
  return {};
}

namespace {

std::string attachHint(const std::string& attachedForm) {
  return "\n(attach the value with ':', as in " + printableText(attachedForm) + ")";
}

}  // namespace

std::string inputFolderMissingText(const std::string& rootFolder, const std::string& attachedForm) {
  std::string text = "输入路径不存在: " + printableText(rootFolder);
  if (!attachedForm.empty()) text += attachHint(attachedForm);
  return text;
}

std::string outputFolderMissingText(const std::string& outputFolder, const std::string& attachedForm,
                                    const std::string& bareFileName) {
  std::string text = "输出路径不存在: " + printableText(outputFolder);
  if (!attachedForm.empty()) {
    text += attachHint(attachedForm);
  } else if (!bareFileName.empty()) {
    // A bare file name has no folder part; the current folder must be named.
    text += "\n(for a page in the current folder: -outfile:./" + printableText(bareFileName) + ")";
  }
  return text;
}

std::string inputIsFileText(const std::string& rootFolder) {
  return printableText(rootFolder) + " is a file, not a folder";
}

std::string unknownOptionText(const std::string& word, const std::string& attachedForm) {
  return "未知选项: " + printableText(word) +
         (attachedForm.empty() ? "\n(--help lists the options)" : attachHint(attachedForm));
}

std::string settingsFileMovedText(const std::string& reason, const std::string& aside) {
  return "设置文件无法读取 (" + printableText(reason) + "), 已移到 " + printableText(aside) + "; 能读出的设置已沿用";
}

std::string settingsFileStuckText(const std::string& reason, const std::string& file, const std::string& aside,
                                  const std::string& moveError) {
  return "设置文件无法读取 (" + printableText(reason) + "): " + printableText(file) + "; 无法移到 " +
         printableText(aside) + ": " + printableText(moveError);
}

std::string editTemplateLinkText(platform::TextEditor editor) {
  const char* name = editor == platform::TextEditor::Notepad ? "记事本" : "文本编辑器";
  return std::string("在") + name + "中打开 template.html 模板文件";
}

std::string leaveOutRefusedText(const std::string& problem) { return "排除项不可用: " + printableText(problem); }

std::string rootMissingText(const std::string& root) { return "根文件夹不存在: " + printableText(root); }

std::string rootNotAFolderText(const std::string& root) {
  return "根文件夹是一个文件, 不是文件夹: " + printableText(root);
}

std::string rootUnreadableText(const std::string& root, const std::string& systemMessage) {
  return "无法读取根文件夹: " + printableText(root) + "\n\n" + printableText(systemMessage);
}

std::string sizeText(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " 字节";
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 5) {
    value /= 1024;
    ++unit;
  }
  // One decimal, rounded; 1023.96 KB reads as the next unit's 1.0.
  auto tenths = static_cast<std::uint64_t>(std::llround(value * 10));
  if (tenths >= 10240 && unit < 5) {
    tenths = 10;
    ++unit;
  }
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + kUnits[unit];
}

std::string durationText(std::uint64_t seconds) {
  // Appended rather than joined with "+": GCC 12 warns falsely about the joined form.
  auto twoDigits = [](std::uint64_t n) {
    std::string digits = n < 10 ? "0" : "";
    digits += std::to_string(n);
    return digits;
  };
  std::uint64_t hours = seconds / 3600;
  std::uint64_t minutes = seconds / 60 % 60;
  std::string text = hours > 0 ? std::to_string(hours) + ":" + twoDigits(minutes) : std::to_string(minutes);
  return text + ":" + twoDigits(seconds % 60);
}

std::string runFiguresText(std::uint64_t folders, std::uint64_t files, std::uint64_t bytes, std::uint64_t seconds) {
  return std::to_string(folders) + " 个文件夹, " + std::to_string(files) + " 个文件, " + sizeText(bytes) + ", 用时 " +
         durationText(seconds);
}

std::string pageWrittenText(const std::string& page, std::uint64_t folders, std::uint64_t files, std::uint64_t bytes,
                            std::uint64_t seconds, std::uint64_t unreadItems) {
  std::string text = "已写入 " + page + "\n" + runFiguresText(folders, files, bytes, seconds);
  if (unreadItems > 0) text += ", " + std::to_string(unreadItems) + " 个项目无法读取";
  return text;
}

std::string linkRootRefusedText(const std::string& linkRoot) {
  return "链接根不可用: " + printableText(linkRoot) +
         "\n(a link root is a folder, a relative path, or an address beginning with file:, http:, https:, smb: "
         "or ftp:)";
}

namespace {

const char* kindName(const ScanFailure& failure) {
  if (failure.site == FailureSite::ScanEnded) {
    return failure.kind == FailureKind::OutOfResources ? "OutOfMemory" : "Error";
  }
  if (failure.site == FailureSite::FolderMetAgain) return "AlreadyEntered";
  switch (failure.kind) {
    case FailureKind::PermissionDenied: return "PermissionDenied";
    case FailureKind::NotFound: return "NotFound";
    case FailureKind::PathTooLong: return "PathTooLong";
    case FailureKind::NotAFolder: return "NotAFolder";
    case FailureKind::TooManyLinks: return "TooManyLinks";
    case FailureKind::OutOfResources: return "OutOfResources";
    case FailureKind::Other: break;
  }
  return "IOError";
}

// What could not be done, before the quoted path.
const char* actionText(FailureSite site) {
  switch (site) {
    case FailureSite::OpenFolder: return "cannot open folder";
    case FailureSite::ListFolder: return "cannot list folder";
    case FailureSite::ReadFolderTime: return "cannot read the time of folder";
    case FailureSite::ReadDetails: return "cannot read the details of";
    case FailureSite::FolderLinkNotEntered: return "folder link not entered:";
    case FailureSite::FolderMetAgain: return "folder not entered again:";
    case FailureSite::ScanEnded: return "the scan ended";
  }
  return "cannot read";
}

// Built by appending: "'" + text would draw a false overlap warning from the compiler.
std::string quoted(const std::string& path) {
  std::string text(1, '\'');
  text += printableText(path);
  text += '\'';
  return text;
}

// The kind, the path and the system's reason, each once.
std::string description(const ScanFailure& failure) {
  std::string text = std::string(kindName(failure)) + ": " + actionText(failure.site);
  if (failure.site != FailureSite::ScanEnded) {
    text += ' ';
    text += quoted(failure.path);
  }
  if (failure.site == FailureSite::FolderLinkNotEntered) {
    return text + ": already entered as " + quoted(failure.otherPath);
  }
  if (failure.site == FailureSite::FolderMetAgain) {
    return text + ": the same folder was entered as " + quoted(failure.otherPath);
  }
  if (!failure.systemMessage.empty()) text += ": " + printableText(failure.systemMessage);
  return text;
}

}  // namespace

std::string failureLine(const ScanFailure& failure) {
  if (failure.site == FailureSite::ScanEnded) return description(failure) + " Exception caught.";
  if (failure.phase == JobPhase::FindingFolders) return "ERROR in DirSearch():" + description(failure);
  return description(failure);
}

std::string helpText(const std::string& givenName) {
  const std::string programName = printableText(givenName);
  const bool windows = platform::systemConventions() == platform::SystemConventions::Windows;
  const std::string& p = programName;
  std::string usage;
  for (const char* form :
       {" -path:FOLDER -outfile:PAGE.html [options]", " [options] FOLDER -o PAGE.html",
        " [options] FOLDER --ncdu=EXPORT.json", " [options] --from=EXPORT.json -o PAGE.html", " [FOLDER]"}) {
    usage += std::string(usage.empty() ? "Usage: " : "       ") + p + form + "\n";
  }
  return usage +
         "\n"
         "Writes a snapshot of FOLDER (every folder below it, with file names,\n"
         "sizes and times) into one self-contained HTML page, and when asked as an\n"
         "export that ncdu -f and gdu -f read. Without a page or an export to write\n"
         "the window opens, its root folder set to FOLDER when given.\n"
         "\n"
         "Options (-name, --name or /name; a value follows after ':' or '='),\n"
         "and the short forms of POSIX tools beside them:\n"
         "  -path:FOLDER        the folder to snapshot; FOLDER alone does the same\n"
         "  -outfile:FILE       the page to write (its folder must exist)\n"
         "  -o FILE, --output=FILE  the same; a bare name is a page in the current folder\n"
         "  -ncdu:FILE          write the snapshot as an ncdu JSON export ('-': standard\n"
         "                      output), beside the page, or alone when no page is named\n"
         "  -from:FILE          make the page from an ncdu or gdu export (plain or gzip;\n"
         "                      '-': standard input) instead of scanning a folder\n"
         "  -compare:PAGE, --compare=PAGE  compare with an earlier page: the new page\n"
         "                      opens on what changed, the summary says how much\n" +
         (windows ? "  -hidden, -H         include hidden items (the hidden attribute)\n"
                    "  -system             include system items (the system attribute)\n"
                  : "  -hidden, -H         include hidden items (names beginning with '.')\n"
                    "  -system             include special files and kernel file systems\n") +
         "  -follow, -L         follow links to files and folders (each folder once);\n"
         "                      without it a link is recorded as itself\n"
         "  -xdev, -x, --one-file-system  stay on the folder's file system: folders\n"
         "                      of other disks and mounts are kept empty\n"
         "  -exclude:PATTERNS   leave out items: patterns separated by ';', a name\n"
         "                      (*.tmp) or a path below FOLDER (photos/cache); ending\n"
         "                      in '/', folders only (node_modules/); may be repeated,\n"
         "                      the patterns add up; one that matched nothing is named\n"
         "                      in a warning\n"
         "  -exclude-from:FILE, -X FILE  the same, one pattern a line ('#': a comment)\n"
         "  -threads:N, -t N    scan with N threads (default: one per core, 4 to 16)\n"
         "  -link[:ROOT]        link the files, below ROOT (a folder or web address);\n"
         "                      without ROOT, below the root folder itself\n"
         "  -title:TEXT         the page title (default: '快照 ' and the folder)\n"
         "  -silent             no window and no start-up message boxes\n"
         "  -quiet, -q          no summary line at the end of the job\n"
         "  -verbose, -v        a line also for each folder that a followed link led\n"
         "                      to again (counted in the summary, entered once)\n"
         "  --                  the words after it are folders, not options\n"
         "  -h, --help          show this help\n"
         "  --version           show the version\n"
         "\n"
         "Sizes are lengths (apparent sizes), a file with several names (hard\n"
         "links) counted once in each folder; the page can also show the size on\n" +
         (windows ? "disk (the clusters files take). 1 KB here is 1,024 bytes.\n"
                  : "disk (the blocks files take). 1 KB here is 1,024 bytes.\n") +
         "\n" +
         (windows ? "Attach values with ':' or '=' (-path:C:\\Data); put a value that holds\n"
                    "spaces in double quotes (\"-title:My files\").\n"
                  : "A value may also follow as the next word (-path /data, -o page.html); the\n"
                    "shell does not expand '~' after ':' or '='. A word beginning with '/' is a\n"
                    "folder unless it names an option and no such folder exists.\n") +
         "\n"
         "Standard output gets one line for each item that could not be read, for\n"
         "scripts: KIND: ACTION 'PATH': REASON, after \"ERROR in DirSearch():\" while\n"
         "the folders are found; with -ncdu:- those lines go to standard error.\n"
         "Standard error gets the messages, and at the end one summary line: what\n"
         "was written, folders, files, total size, size on disk, the time taken.\n"
         "\n"
         "Exit status: 0 page written, 1 job failed, folder missing or standard\n" +
         (windows ? "output not writable, 2 command-line error, 130 cancelled (Ctrl+C or\n"
                    "a closed console).\n"
                  : "output not writable, 2 command-line error, 130 cancelled by Ctrl+C\n"
                    "(SIGINT), 143 cancelled by SIGTERM (128 + the signal's number).\n");
}

std::string versionText() { return app_info::name() + " " + app_info::version() + "\n"; }

std::string noWindowText(const std::string& reason) {
  return reason + "; give -path:FOLDER and -outfile:FILE, or FOLDER -o FILE, to write a page (see --help)";
}

}  // namespace user_texts
