/*
 * Pins the exact wording that user_texts gives to failures, progress, job outcomes, errors, sizes,
 * durations and the change since an earlier page. Most tests walk a list of cases, each pairing an
 * input with its expected text, so a changed wording shows up as a plain string difference. The
 * language is shared state: a LanguageScope holds Chinese until its block ends, and the checks
 * made without one expect English where the wording depends on it. Paths and reasons from outside
 * are expected in printable form.
 */
#include "app/common/user_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/language_scope.h"

namespace {

// The phase decides the start of the line: FindingFolders puts "ERROR in DirSearch():" in front,
// ReadingFiles does not. The word after it follows the kind, but for Other it depends on the site:
// IOError for ListFolder, AlreadyEntered for FolderMetAgain, Error for ScanEnded.
TEST(UserTextsTest, FailureLines) {
  struct Case {
    // Filled by position: phase, site, kind, path, the system's reason, and the path under which
    // the folder was entered first. Reordering the members of ScanFailure would shift these
    // values.
    ScanFailure failure;
    std::string line;
  };
  constexpr JobPhase walk = JobPhase::FindingFolders;
  constexpr JobPhase read = JobPhase::ReadingFiles;
  // In the last case the newline becomes the four characters \x0A, the escape byte becomes \x1B,
  // and the lone byte 0xFF, which is not valid UTF-8, becomes U+FFFD.
  const std::vector<Case> cases = {
      {{walk, FailureSite::OpenFolder, FailureKind::PermissionDenied, "/srv/locked", "Permission denied", {}},
       "ERROR in DirSearch():PermissionDenied: cannot open folder '/srv/locked': Permission denied"},
      {{walk, FailureSite::ListFolder, FailureKind::Other, "/srv/bad", "Input/output error", {}},
       "ERROR in DirSearch():IOError: cannot list folder '/srv/bad': Input/output error"},
      {{walk, FailureSite::FolderLinkNotEntered, FailureKind::TooManyLinks, "/srv/a/loop", {}, "/srv"},
       "ERROR in DirSearch():TooManyLinks: folder link not entered: '/srv/a/loop': already entered as '/srv'"},
      // A real folder, no link, that the walk reached before through a link (or a bind mount).
      {{walk, FailureSite::FolderMetAgain, FailureKind::Other, "/srv/d1", {}, "/srv/d0/next"},
       "ERROR in DirSearch():AlreadyEntered: folder not entered again: '/srv/d1': the same folder was entered as "
       "'/srv/d0/next'"},
      {{read, FailureSite::OpenFolder, FailureKind::PermissionDenied, "/srv/locked", "Permission denied", {}},
       "PermissionDenied: cannot open folder '/srv/locked': Permission denied"},
      {{read, FailureSite::ReadFolderTime, FailureKind::PathTooLong, "/srv/x", "File name too long", {}},
       "PathTooLong: cannot read the time of folder '/srv/x': File name too long"},
      {{read, FailureSite::ReadDetails, FailureKind::NotFound, "/srv/broken", "No such file or directory", {}},
       "NotFound: cannot read the details of '/srv/broken': No such file or directory"},
      {{read, FailureSite::ReadDetails, FailureKind::NotAFolder, "/srv/f/x", "Not a directory", {}},
       "NotAFolder: cannot read the details of '/srv/f/x': Not a directory"},
      {{read, FailureSite::ScanEnded, FailureKind::OutOfResources, {}, "std::bad_alloc", {}},
       "OutOfMemory: the scan ended: std::bad_alloc Exception caught."},
      {{read, FailureSite::ScanEnded, FailureKind::Other, {}, "vector::reserve", {}},
       "Error: the scan ended: vector::reserve Exception caught."},
      // A name may hold anything but "/" and NUL: the line stays one line.
      {{read, FailureSite::ReadDetails, FailureKind::NotFound, "/srv/a\nb\x1b[2J\xff", "gone", {}},
       "NotFound: cannot read the details of '/srv/a\\x0Ab\\x1B[2J\uFFFD': gone"},
  };
  for (const Case& c : cases) EXPECT_EQ(user_texts::failureLine(c.failure), c.line);
}

TEST(UserTextsTest, ProgressAndOutcomeTexts) {
  const LanguageScope chinese(Language::Chinese);
  EXPECT_EQ(user_texts::progressText({JobPhase::FindingFolders, 12, "/srv/a"}), "正在获取文件夹...12 (/srv/a)");
  EXPECT_EQ(user_texts::progressText({JobPhase::ReadingFiles, 3, "/srv/a/f.txt"}),
            "正在读取文件... 3 (/srv/a/f.txt)");
  // Writing the page has neither a count nor a path to show, so the 0 must not appear in the text.
  EXPECT_EQ(user_texts::progressText({JobPhase::WritingPage, 0, {}}), "正在生成 HTML 文件...");
  // With the count of unread items left out, the bare outcome is expected; the next line passes 1
  // and gets the note in brackets.
  EXPECT_EQ(user_texts::outcomeText(JobOutcome::Written), "就绪!");
  EXPECT_EQ(user_texts::outcomeText(JobOutcome::Written, 1), "就绪!（1 个项目无法读取）");
  EXPECT_EQ(user_texts::unreadItemsLine(1200), "1,200 个项目无法读取，页面包含其余的项目");
  EXPECT_EQ(user_texts::outcomeText(JobOutcome::Cancelled), "用户已取消");
  EXPECT_EQ(user_texts::outcomeText(JobOutcome::Failed), "发生了一个错误...");
  // The design tab's link names the editor that opens the template.
  EXPECT_EQ(user_texts::editTemplateLinkText(platform::TextEditor::Notepad), "在记事本中打开 template.html 模板文件");
  EXPECT_EQ(user_texts::editTemplateLinkText(platform::TextEditor::DesktopDefault),
            "在文本编辑器中打开 template.html 模板文件");
}

TEST(UserTextsTest, JobErrorMessages) {
  const LanguageScope chinese(Language::Chinese);
  // The four members are the kind, the reason, the root path and the details of a failed output.
  // The first two kinds have a fixed text and need nothing but the kind.
  EXPECT_EQ(user_texts::jobErrorText({JobErrorKind::TemplateUnreadable, {}, {}, {}}),
            "无法打开用于阅读的 Template.html");
  EXPECT_EQ(user_texts::jobErrorText({JobErrorKind::NoDirDataPlaceholder, {}, {}, {}}),
            "Template.html 中没有 [DIR DATA] 占位符，页面未写入");
  // With the output details left at their defaults, the message says that the file could not be
  // opened and says nothing about an older page.
  EXPECT_EQ(user_texts::jobErrorText({JobErrorKind::PageNotWritten, "/out/p.html: Permission denied", {}, {}}),
            "无法打开要写入的文件:\n\n/out/p.html: Permission denied");
  EXPECT_EQ(user_texts::jobErrorText({JobErrorKind::PageNotOpened, "cannot start xdg-open", {}, {}}),
            "无法在浏览器中打开页面：\n\ncannot start xdg-open");
  // The newline inside the path is escaped to \x0A, while the blank line before the reason belongs
  // to the message and stays a real one.
  EXPECT_EQ(user_texts::jobErrorText({JobErrorKind::RootUnreadable, "Permission denied", "/srv/a\nb", {}}),
            "无法读取根文件夹：/srv/a\\x0Ab\n\nPermission denied");
  EXPECT_EQ(user_texts::jobErrorText({JobErrorKind::ScanEnded, "std::bad_alloc", {}, {}}),
            "扫描未能完成，页面未写入：\n\nstd::bad_alloc");
  EXPECT_EQ(user_texts::jobErrorText({JobErrorKind::OutOfMemory, "std::bad_alloc", {}, {}}),
            "内存不足，页面未写入，旧页面未改动：\n\nstd::bad_alloc");
}

// Escape sequences in a path, a pattern or an option value never reach the
// terminal: every message makes what came from outside printable.
TEST(UserTextsTest, OutsideTextsAreMadePrintableInEveryMessage) {
  // Holds a sequence that clears the screen and one that sets the window title, ended by a bell.
  // The bell is written \a because "\x07b" would be read as the single character 0x7B.
  const std::string evil = "a\033[2J\033]0;title\ab";
  // Each entry pairs a name for the failure output with a finished message. The hostile text goes
  // into every argument that can carry a path, pattern, reason or program name, so a message with
  // several of them is tested on all at once.
  const std::vector<std::pair<std::string, std::string>> messages = {
      {"progress", user_texts::progressText({JobPhase::FindingFolders, 1, evil})},
      {"job error",
       user_texts::jobErrorText(
           {JobErrorKind::PageNotWritten, evil, {}, {platform::OutputPhase::Replace, platform::OldFile::Lost, evil}})},
      {"root unreadable", user_texts::jobErrorText({JobErrorKind::RootUnreadable, evil, evil, {}})},
      {"scan ended", user_texts::jobErrorText({JobErrorKind::ScanEnded, evil, {}, {}})},
      {"input folder", user_texts::inputFolderMissingText(evil, evil)},
      {"output folder", user_texts::outputFolderMissingText(evil, {}, evil)},
      {"unknown option", user_texts::unknownOptionText(evil, evil)},
      {"link root", user_texts::linkRootRefusedText(evil)},
      {"settings moved", user_texts::settingsFileMovedText(evil, evil)},
      {"settings stuck", user_texts::settingsFileStuckText(evil, evil, evil, evil)},
      {"leave out", user_texts::leaveOutRefusedText(evil)},
      {"root missing", user_texts::rootMissingText(evil)},
      {"root not a folder", user_texts::rootNotAFolderText(evil)},
      {"root unreadable in the window", user_texts::rootUnreadableText(evil, evil)},
      {"help", user_texts::helpText(evil)},
  };
  for (const auto& [name, text] : messages) {
    // No raw escape or bell may be left anywhere in the message, whichever argument it came from.
    EXPECT_EQ(text.find_first_of("\033\a"), std::string::npos) << name << ": " << text;
    // The escaped form must be there as well; otherwise a message that simply dropped the value
    // would pass the check above.
    EXPECT_NE(text.find("a\\x1B[2J\\x1B]0;title\\x07b"), std::string::npos) << name << ": " << text;
  }
}

// A page that could not be written: which step failed, and what became of the older page.
TEST(UserTextsTest, PageNotWrittenNamesTheStepAndTheOldPage) {
  const LanguageScope chinese(Language::Chinese);
  using platform::OldFile;
  using platform::OutputPhase;
  struct Case {
    OutputPhase step;
    OldFile oldPage;
    std::string completePage, text;
  };
  // The step picks the first sentence and the state of the old page picks the last: None adds
  // nothing, Kept says that the old page is unchanged, and Lost says that it was partly
  // overwritten and names the file holding the complete new page.
  const std::vector<Case> cases = {
      {OutputPhase::Open, OldFile::None, "", "无法打开要写入的文件:\n\n/o/p.html: E"},
      {OutputPhase::Write, OldFile::Kept, "", "无法写入页面：\n\n/o/p.html: E\n\n旧页面未改动。"},
      {OutputPhase::Replace, OldFile::Lost, "/o/.p.html.lumenfold-x.html",
       "无法用新页面替换旧页面：\n\n/o/p.html: E\n\n旧页面已被部分覆盖，完整的页面保存在：/o/.p.html.lumenfold-x.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(user_texts::jobErrorText(
                  {JobErrorKind::PageNotWritten, "/o/p.html: E", {}, {c.step, c.oldPage, c.completePage}}),
              c.text);
  }
}

}  // namespace

TEST(UserTextsTest, SizesAndDurations) {
  const LanguageScope chinese(Language::Chinese);
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  // 1024 * 1024 - 1 bytes are 1023.999 KB, which one decimal would turn into "1024.0 KB", so the
  // next unit is used. ~0ull is one byte short of 16 EB and shows that the units reach far enough
  // for any 64-bit size. The suffix in 5ull matters, as 5 << 30 does not fit a 32-bit int.
  for (const Case& c : std::vector<Case>{{0, "0 字节"},
                                         {1023, "1,023 字节"},
                                         {1024, "1.0 KB"},
                                         {1536, "1.5 KB"},
                                         {1024 * 1024 - 1, "1.0 MB"},  // rounds up into the next unit
                                         {5ull << 30, "5.0 GB"},
                                         {~0ull, "16.0 EB"}}) {
    EXPECT_EQ(user_texts::sizeText(c.bytes), c.text) << c.bytes;
  }
  EXPECT_EQ(user_texts::durationText(0), "0:00");
  EXPECT_EQ(user_texts::durationText(65), "1:05");
  // 3723 is 3600 + 2 * 60 + 3. Once there are hours the minutes are padded to two digits, unlike
  // the "1:05" above.
  EXPECT_EQ(user_texts::durationText(3723), "1:02:03");
}

namespace {

// The number of bytes carries no sign; shrank alone tells the direction. The time of the earlier
// page is left unset, which makes the line speak of "the earlier page" instead of a date.
SnapshotChange changeOf(bool shrank, std::uint64_t bytes, const std::string& grewMost, std::uint64_t grewBytes) {
  SnapshotChange change;
  change.shrank = shrank;
  change.bytes = bytes;
  change.grewMostPath = grewMost;
  change.grewMostBytes = grewBytes;
  return change;
}

// The change since an earlier page, at the end of the summary line.
TEST(UserTextsTest, SummaryLineWithTheChange) {
  JobSummary summary;
  summary.pageFile = "/tmp/share.html";
  summary.folders = 3;
  summary.files = 4;
  // 9.2 * 2^30 is 9878424780.8, so this prints as 9.2 GB; in the same way 8697308774 below is 8.1
  // GB.
  summary.totalSize = 9878424780;
  summary.allocatedSize = 9878424780;
  const std::string start = "wrote /tmp/share.html: 3 folders, 4 files, 9.2 GB (9.2 GB on disk) in 1.0 s; ";
  // Growth is marked +, shrinking - and no change ±. The part about what grew most appears only in
  // the case that names a path.
  const std::vector<std::pair<SnapshotChange, std::string>> cases = {
      {changeOf(false, 9878424780, "/srv/share/video", 8697308774),
       "+9.2 GB since the earlier page; grew most: /srv/share/video +8.1 GB"},
      {changeOf(true, 1000, "", 0), "-1,000 bytes since the earlier page"},
      {changeOf(false, 0, "", 0), "±0 bytes since the earlier page"},
  };
  for (const auto& [change, end] : cases) {
    // The whole change is replaced on each pass, so nothing of the previous case is carried over.
    summary.change = change;
    EXPECT_EQ(user_texts::summaryLine(summary, 1.0, 0), start + end);
  }
  // The time of the earlier page, to the minute, as local time.
  summary.change = changeOf(false, 1, "", 0);
  // Zero is the start of Unix time, which is still 1969 in time zones west of Greenwich and 1970
  // elsewhere. Looking only for " since 19" holds in both.
  summary.change->since = 0;
  EXPECT_NE(user_texts::summaryLine(summary, 1.0, 0).find(" since 19"), std::string::npos);
  const LanguageScope chinese(Language::Chinese);
  // A fresh change also clears the time set above, so the text goes back to "the earlier page".
  summary.change = changeOf(false, 9878424780, "/srv/share/video", 8697308774);
  const std::string line = user_texts::summaryLine(summary, 1.0, 0);
  // Compares from the separator to the end, leaving out the figures in front. If the separator
  // were not found, substr would get npos and throw std::out_of_range, which fails the test too.
  EXPECT_EQ(line.substr(line.find("；自")), "；自较早的页面起 +9.2 GB；增长最多：/srv/share/video +8.1 GB");
}

}  // namespace
