#include "page/page_writer.h"
#include "page/scan_notes.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "page/job_settings.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::MakeTree;
using test_support::SetModifiedTime;
using test_support::WriteFile;
using test_support::ListSorted;
using test_support::ReadFileContent;
using test_support::WriteFileContent;

// Records the job's reports and messages; cancels when asked to.
class TestWorker : public BackgroundWorker, public JobNotifier {
 public:
  std::vector<std::pair<int, std::string>> reports;
  std::vector<std::pair<std::string, std::string>> errors;
  bool cancel = false;
  std::string cancelAfterReport;  // cancel once this text was reported

  void ReportProgress(int percent, const std::string& text) override {
    reports.emplace_back(percent, text);
    if (text == cancelAfterReport) cancel = true;
  }
  bool CancellationPending() const override { return cancel; }
  void ShowError(const std::string& caption, const std::string& text) override {
    errors.emplace_back(caption, text);
  }
  std::string LastText() const { return reports.empty() ? "" : reports.back().second; }
};

class PageWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTree(dir.path(), {"root/a.txt", "root/sub/b.txt", "out/"});
    settings.rootFolder = dir / "root";
    settings.outputFile = dir / "out/page.html";
    settings.title = "快照 " + settings.rootFolder;
    NormaliseJobSettings(settings);
    options.templatePath = std::string(LUMENFOLD_TESTDATA) + "/template.html";
    options.now = [] { return std::time_t{1589457600}; };
  }

  JobOutcome Run() { return backgroundWorker_DoWork(settings, worker, worker, options); }
  // The same job with the page going elsewhere.
  JobOutcome RunTo(const std::string& outputFile) {
    SnapSettings s = settings;
    s.outputFile = outputFile;
    return backgroundWorker_DoWork(s, worker, worker, options);
  }
  static bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }

  test_support::TempDir dir;
  SnapSettings settings;
  PageJobOptions options;
  TestWorker worker;
};

TEST_F(PageWriterTest, WorkedExampleByteForByte) {
  std::string root = dir / "Data";
  MakeTree(root, {"A b/", "Pics/"});
  WriteFile(root + "/readme.txt", 1200);
  WriteFile(root + "/x&y.txt", 5);
  WriteFile(root + "/Pics/a.jpg", 2048);
  // Followed, a broken link is a file whose details cannot be read.
  test_support::MakeSymlink(root + "/gone", root + "/Pics/b.jpg");
  SetModifiedTime(root + "/readme.txt", 1589457000);
  SetModifiedTime(root + "/x&y.txt", 1589457300);
  SetModifiedTime(root + "/Pics/a.jpg", 1614587415);
  SetModifiedTime(root + "/A b", 1589457000);
  SetModifiedTime(root + "/Pics", 1589457300);
  SetModifiedTime(root, 1589457600);
  WriteFileContent(dir / "t.html", "<head>[DIR DATA]</head>");
  options.templatePath = dir / "t.html";
  settings.rootFolder = root;
  settings.followLinks = true;

  ASSERT_EQ(Run(), JobOutcome::Written);
  EXPECT_EQ(ReadFileContent(settings.outputFile),
            "\xEF\xBB\xBF<head>"
            "D.p([\"" + root + "*0*1589457600\",\"readme.txt*1200*1589457000\","
            "\"x&amp;y.txt*5*1589457300\",1205,\"1*2\"])\n"
            "D.p([\"" + root + "/A b*0*1589457000\",0,\"\"])\n"
            "D.p([\"" + root + "/Pics*0*1589457300\",\"a.jpg*2048*1614587415\",\"b.jpg**\",2048,\"\"])\n"
            "</head>"
            // Without "</body>" the notes on what is missing come last.
            "<script type=\"application/json\" id=\"read_failures_data\">{\"unlistedFolders\":[],"
            "\"unreadableFiles\":1,\"excludedItems\":0,\"excludePatterns\":[],\"otherDeviceFolders\":[]}</script>\n");
  EXPECT_EQ(worker.reports.back(), std::make_pair(100, std::string("就绪! (1 个项目无法读取)")));
  EXPECT_TRUE(worker.errors.empty());
}

TEST_F(PageWriterTest, NotesGoBeforeTheLastBodyEnd) {
  EXPECT_EQ(WithScanNotes("a</body>b</BODY>c", "[N]"), "a</body>b[N]</BODY>c");
  EXPECT_EQ(WithScanNotes("no end", "[N]"), "no end[N]");
  ScanResult scan;
  scan.unlistedFolders = {2, 7};
  scan.unreadableItems = 5;
  scan.excludedItems = 9;
  scan.otherDeviceFolders = {4};
  SnapSettings s;
  s.excludePatterns = {"node_modules", "</script>\"*.tmp"};
  EXPECT_EQ(ScanNotesBlock(scan, s),
            "<script type=\"application/json\" id=\"read_failures_data\">{\"unlistedFolders\":[2,7],"
            "\"unreadableFiles\":3,\"excludedItems\":9,\"excludePatterns\":[\"node_modules\","
            "\"\\u003C/script\\u003E\\\"*.tmp\"],\"otherDeviceFolders\":[4]}</script>\n");
  EXPECT_EQ(UnreadableItemCount(scan), 5u);
}

TEST_F(PageWriterTest, FillsTheTemplate) {
  settings.title = "A & <B> [DIR DATA] [NUM DIRS]";
  settings.linkFiles = true;
  settings.linkRoot = "/srv/files/";
  ASSERT_EQ(Run(), JobOutcome::Written);
  std::string page = ReadFileContent(settings.outputFile);
  ASSERT_TRUE(page.starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));
  const std::string title = "A &amp; &lt;B&gt; [DIR DATA] [NUM DIRS]";
  EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>" + title + "</h1>"), std::string::npos);
  EXPECT_NE(page.find("var numFiles = 2;"), std::string::npos);
  EXPECT_NE(page.find("var numDirs = 2;"), std::string::npos);
  EXPECT_NE(page.find("var totalSize = 0;"), std::string::npos);
  EXPECT_NE(page.find("var linkFiles = true;"), std::string::npos);
  EXPECT_NE(page.find("var linkRoot = \"/srv/files/\";"), std::string::npos);
  EXPECT_NE(page.find("var linkProtocol = \"file://\";"), std::string::npos);
  EXPECT_NE(page.find("var sourceRoot = \"" + settings.rootFolder + "\";"), std::string::npos);
  EXPECT_NE(page.find("D.p([\"" + settings.rootFolder + "/sub*0*"), std::string::npos);
  // Every placeholder went, "[DIR DATA]" included; the title's copies stay.
  std::string rest = page;
  for (std::size_t at; (at = rest.find(title)) != std::string::npos;) rest.erase(at, title.size());
  for (const char* p : {"[TITLE]", "[APP", "[GEN", "[NUM", "[TOT", "[LINK", "[SOURCE", "[DIR"}) {
    EXPECT_EQ(rest.find(p), std::string::npos) << p;
  }

  std::vector<std::string> texts;
  for (const auto& r : worker.reports) texts.push_back(r.second);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "正在生成 HTML 文件..."), texts.end());
  EXPECT_EQ(worker.reports.back(), std::make_pair(100, std::string("就绪!")));
}

TEST_F(PageWriterTest, CancelLeavesAnExistingPageUntouched) {
  struct Case {
    std::string name;
    bool cancelAtOnce;
    std::string cancelAfterReport;
  };
  const std::vector<Case> cases = {
      {"during the scan", true, ""},
      {"during the records", false, "正在生成 HTML 文件..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileContent(settings.outputFile, "old page");
    chmod(settings.outputFile.c_str(), 0604);
    worker = TestWorker();
    worker.cancel = c.cancelAtOnce;
    worker.cancelAfterReport = c.cancelAfterReport;
    EXPECT_EQ(Run(), JobOutcome::Cancelled);
    EXPECT_EQ(worker.LastText(), "用户已取消");
    EXPECT_TRUE(worker.errors.empty());
    EXPECT_EQ(ReadFileContent(settings.outputFile), "old page");
    EXPECT_EQ(ListSorted(dir / "out"), std::vector<std::string>{"page.html"});
  }
}

TEST_F(PageWriterTest, FailuresShowAMessageAndWriteNothing) {
  struct Case {
    std::string name;
    std::string templateText;  // empty: no template file at all
    std::string outputFile;
    std::string messageStart;
    bool wholeMessage = false;  // nothing follows messageStart
    std::string root = "";      // instead of the usual root
  };
  const std::vector<Case> cases = {
      {"template missing", "", "", "无法打开用于阅读的 Template.html", true},
      {"template without the records' place", "<html>[TITLE]</html>", "",
       "Template.html 中没有 [DIR DATA] 占位符"},
      {"output folder missing", "[DIR DATA]", "nope/page.html", "无法打开要写入的文件:\n\n"},
      {"output is a folder", "[DIR DATA]", "out", "无法打开要写入的文件:\n\n"},
      // Gone between the start-up check and the scan: no page of the root alone.
      {"root gone", "[DIR DATA]", "", "无法读取根文件夹: " + dir / "gone" + "\n\n", false, dir / "gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileContent(settings.outputFile, "old page");
    worker = TestWorker();
    options.templatePath = dir / "missing-template.html";
    if (!c.templateText.empty()) {
      options.templatePath = dir / "t.html";
      WriteFileContent(options.templatePath, c.templateText);
    }
    SnapSettings s = settings;
    if (!c.outputFile.empty()) s.outputFile = dir / c.outputFile;
    if (!c.root.empty()) s.rootFolder = c.root;
    EXPECT_EQ(backgroundWorker_DoWork(s, worker, worker, options), JobOutcome::Failed);
    ASSERT_EQ(worker.errors.size(), 1u);
    EXPECT_EQ(worker.errors[0].first, "错误");
    EXPECT_TRUE(worker.errors[0].second.starts_with(c.messageStart)) << worker.errors[0].second;
    if (c.wholeMessage) {
      EXPECT_EQ(worker.errors[0].second, c.messageStart);
    }
    EXPECT_EQ(worker.LastText(), "发生了一个错误...");
    EXPECT_EQ(ReadFileContent(settings.outputFile), "old page");
    EXPECT_EQ(ListSorted(dir / "out"), std::vector<std::string>{"page.html"});
  }
}

TEST_F(PageWriterTest, FileModes) {
  mode_t old = umask(027);
  ASSERT_EQ(Run(), JobOutcome::Written);
  struct stat st {};
  stat(settings.outputFile.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // a new page: 0666 less the umask

  chmod(settings.outputFile.c_str(), 0604);
  ASSERT_EQ(Run(), JobOutcome::Written);
  stat(settings.outputFile.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0604u);  // a replaced page keeps its mode
  umask(old);

  // A page behind a symbolic link is replaced where the link points.
  std::string link = dir / "out/link.html";
  test_support::MakeSymlink(settings.outputFile, link);
  WriteFileContent(settings.outputFile, "old");
  ASSERT_EQ(RunTo(link), JobOutcome::Written);
  EXPECT_TRUE(IsLink(link));
  EXPECT_TRUE(ReadFileContent(settings.outputFile).starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));

  // A link whose target does not exist yet: the page is made where it points.
  std::string dangling = dir / "out/dangling.html";
  test_support::MakeSymlink("new.html", dangling);
  ASSERT_EQ(RunTo(dangling), JobOutcome::Written);
  EXPECT_TRUE(IsLink(dangling));
  EXPECT_TRUE(ReadFileContent(dir / "out/new.html").starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));

  // A name as long as the system allows still leaves room for the temporary.
  std::string longName = dir / ("out/" + std::string(250, 'x') + ".html");
  EXPECT_EQ(RunTo(longName), JobOutcome::Written) << (worker.errors.empty() ? "" : worker.errors.back().second);
  EXPECT_TRUE(ReadFileContent(longName).starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));
}

TEST_F(PageWriterTest, PipesAreWrittenNotReplaced) {
  // A pipe with a reader already waiting: the small page fits its buffer.
  std::string pipe = dir / "out/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(RunTo(pipe), JobOutcome::Written);
  struct stat st {};
  lstat(pipe.c_str(), &st);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  char start[3] = {};
  EXPECT_EQ(read(reader, start, 3), 3);
  EXPECT_EQ(std::string(start, 3), "\xEF\xBB\xBF");
  close(reader);
}

TEST_F(PageWriterTest, OpensTheFinishedPageWhenAsked) {
  settings.openInBrowser = true;
  std::vector<std::string> opened;
  options.openPage = [&](const std::string& file) -> std::optional<std::string> {
    opened.push_back(file);
    return std::nullopt;
  };
  ASSERT_EQ(Run(), JobOutcome::Written);
  EXPECT_EQ(opened, std::vector<std::string>{settings.outputFile});
  EXPECT_TRUE(worker.errors.empty());

  worker = TestWorker();
  options.openPage = [](const std::string&) -> std::optional<std::string> {
    return "cannot start xdg-open: No such file or directory";
  };
  EXPECT_EQ(Run(), JobOutcome::Written);
  ASSERT_EQ(worker.errors.size(), 1u);
  EXPECT_EQ(worker.errors[0].second,
            "无法在浏览器中打开页面:\n\ncannot start xdg-open: No such file or directory");
  EXPECT_EQ(worker.reports.back(), std::make_pair(100, std::string("就绪!")));
}

}  // namespace
