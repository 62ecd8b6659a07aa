/*
 * Runs whole snapshot jobs on a small temporary tree and checks the page left on disk, the job's
 * outcome and what the recording job collected. A test adjusts the fixture's settings and options,
 * then calls run(), or runTo() for another output path; one test calls the scan notes functions
 * directly instead. The recording job keeps what it collected from run to run, so tests that count
 * errors over several runs reset it in between. Links, modes and pipes are checked with POSIX
 * calls.
 */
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
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::makeTree;
using test_support::setModifiedTime;
using test_support::writeFile;
using test_support::listSorted;
using test_support::readFileContent;
using test_support::writeFileContent;

using test_support::RecordingJob;

// googletest builds a new fixture for each test, so the tree, the settings and the recorded
// reports never carry over from one test to the next.
class PageWriterTest : public ::testing::Test {
 protected:
  // out/ lies beside root/, not in it, so the page and its temporary file are never part of the
  // scan. The scanned tree is two empty files in two folders, the root counted.
  void SetUp() override {
    makeTree(dir.path(), {"root/a.txt", "root/sub/b.txt", "out/"});
    settings.rootFolder = dir / "root";
    settings.outputFile = dir / "out/page.html";
    settings.title = "快照 " + settings.rootFolder;
    normaliseJobSettings(settings);
    options.templatePath = std::string(LUMENFOLD_TESTDATA) + "/template.html";
    // A fixed clock keeps the page's generation time and date the same on every run.
    options.now = [] { return std::time_t{1589457600}; };
  }

  // One object is passed for both job parameters, so the tests find everything the job recorded in
  // one place.
  JobOutcome run() { return runSnapshotJob(settings, job, job, options); }
  // The same job with the page going elsewhere.
  JobOutcome runTo(const std::string& outputFile) {
    // Works on a copy, so settings.outputFile still names the usual page when a test checks it
    // afterwards.
    SnapshotSettings s = settings;
    s.outputFile = outputFile;
    return runSnapshotJob(s, job, job, options);
  }
  static bool isLink(const std::string& path) {
    // lstat looks at the link itself, where stat would follow it to its target. A path that cannot
    // be read counts as no link.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }

  test_support::TempDir dir;
  SnapshotSettings settings;
  PageJobOptions options;
  RecordingJob job;
};

// Pins the record format. The root's own files add up to 1200 + 5 = 1205, and "1*2" names its
// subfolders by record number: "A b" is 1 and Pics is 2. The broken link has an empty size and
// time and adds nothing to the 2048 of Pics.
TEST_F(PageWriterTest, WorkedExampleByteForByte) {
  std::string root = dir / "Data";
  makeTree(root, {"A b/", "Pics/"});
  writeFile(root + "/readme.txt", 1200);
  writeFile(root + "/x&y.txt", 5);
  writeFile(root + "/Pics/a.jpg", 2048);
  // Followed, a broken link is a file whose details cannot be read.
  test_support::makeSymlink(root + "/gone", root + "/Pics/b.jpg");
  setModifiedTime(root + "/readme.txt", 1589457000);
  setModifiedTime(root + "/x&y.txt", 1589457300);
  setModifiedTime(root + "/Pics/a.jpg", 1614587415);
  // Folder times are set once all entries exist, because adding an entry to a folder changes that
  // folder's modification time.
  setModifiedTime(root + "/A b", 1589457000);
  setModifiedTime(root + "/Pics", 1589457300);
  setModifiedTime(root, 1589457600);
  writeFileContent(dir / "t.html", "<head>[DIR DATA]</head>");
  options.templatePath = dir / "t.html";
  settings.rootFolder = root;
  settings.followLinks = true;

  ASSERT_EQ(run(), JobOutcome::Written);
  EXPECT_EQ(readFileContent(settings.outputFile),
            "\xEF\xBB\xBF<head>"
            "D.p([\"" + root + "*0*1589457600\",\"readme.txt*1200*1589457000\","
            "\"x&amp;y.txt*5*1589457300\",1205,\"1*2\"])\n"
            "D.p([\"" + root + "/A b*0*1589457000\",0,\"\"])\n"
            "D.p([\"" + root + "/Pics*0*1589457300\",\"a.jpg*2048*1614587415\",\"b.jpg**\",2048,\"\"])\n"
            "</head>"
            // Without "</body>" the notes on what is missing come last.
            "<script type=\"application/json\" id=\"read_failures_data\">{\"unlistedFolders\":[],"
            "\"unreadableFiles\":1,\"excludedItems\":0,\"excludePatterns\":[],\"otherDeviceFolders\":[]}</script>\n");
  EXPECT_TRUE(job.errors.empty());
  EXPECT_EQ(job.unreadItems, 1u);
  ASSERT_EQ(job.failures.size(), 1u);  // the scan reports b.jpg, the page keeps it empty
  EXPECT_EQ(job.failures[0].path, root + "/Pics/b.jpg");
}

TEST_F(PageWriterTest, NotesGoBeforeTheLastBodyEnd) {
  EXPECT_EQ(withScanNotes("a</body>b</BODY>c", "[N]"), "a</body>b[N]</BODY>c");
  EXPECT_EQ(withScanNotes("no end", "[N]"), "no end[N]");
  ScanResult scan;
  scan.unlistedFolders = {2, 7};
  scan.unreadableItems = 5;
  scan.excludedItems = 9;
  scan.otherDeviceFolders = {4};
  SnapshotSettings s;
  // The second pattern would close the script element and end its string if it went in unescaped.
  s.excludePatterns = {"node_modules", "</script>\"*.tmp"};
  // The 5 unreadable items include the 2 unlisted folders, so 5 - 2 = 3 are given as files.
  EXPECT_EQ(scanNotesBlock(scan, s),
            "<script type=\"application/json\" id=\"read_failures_data\">{\"unlistedFolders\":[2,7],"
            "\"unreadableFiles\":3,\"excludedItems\":9,\"excludePatterns\":[\"node_modules\","
            "\"\\u003C/script\\u003E\\\"*.tmp\"],\"otherDeviceFolders\":[4]}</script>\n");
  EXPECT_EQ(unreadableItemCount(scan), 5u);
}

TEST_F(PageWriterTest, FillsTheTemplate) {
  // The title holds placeholder texts itself: fillTemplate reads the template once and never looks
  // into a value it has put in, so they must come out as plain text.
  settings.title = "A & <B> [DIR DATA] [NUM DIRS]";
  settings.linkFiles = true;
  settings.linkRoot = "/srv/files/";
  ASSERT_EQ(run(), JobOutcome::Written);
  std::string page = readFileContent(settings.outputFile);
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
  // The title's copies rightly keep their brackets, so they are cut out before the search for
  // placeholders left over.
  for (std::size_t at; (at = rest.find(title)) != std::string::npos;) rest.erase(at, title.size());
  for (const char* p : {"[TITLE]", "[APP", "[GEN", "[NUM", "[TOT", "[LINK", "[SOURCE", "[DIR"}) {
    EXPECT_EQ(rest.find(p), std::string::npos) << p;
  }

  ASSERT_FALSE(job.reports.empty());
  EXPECT_EQ(job.reports.back().phase, JobPhase::WritingPage);
}

TEST_F(PageWriterTest, CancelLeavesAnExistingPageUntouched) {
  struct Case {
    std::string name;
    bool cancelAtOnce;
    bool cancelWhenWriting;
  };
  const std::vector<Case> cases = {
      {"during the scan", true, false},
      {"during the records", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileContent(settings.outputFile, "old page");
    chmod(settings.outputFile.c_str(), 0604);
    job.reset();
    job.cancel = c.cancelAtOnce;
    if (c.cancelWhenWriting) {
      // Reports of earlier phases set the flag to false, so the scan runs to its end. writePage
      // reports its phase before it opens the output file, so the flag is already set when the
      // records are written.
      job.onReport = [this](const ProgressReport& r) { job.cancel = r.phase == JobPhase::WritingPage; };
    }
    EXPECT_EQ(run(), JobOutcome::Cancelled);
    EXPECT_TRUE(job.errors.empty());
    EXPECT_EQ(readFileContent(settings.outputFile), "old page");
    // The page must be the only entry: a cancelled write also removes its temporary file.
    EXPECT_EQ(listSorted(dir / "out"), std::vector<std::string>{"page.html"});
  }
}

TEST_F(PageWriterTest, FailuresShowAMessageAndWriteNothing) {
  struct Case {
    std::string name;
    std::string templateText;  // empty: no template file at all
    // Relative to dir; empty keeps the fixture's page.
    std::string outputFile;
    JobErrorKind error;
    std::string reason;  // what the system's reason holds; empty: there is none
    std::string root = "";  // instead of the usual root
  };
  const std::vector<Case> cases = {
      {"template missing", "", "", JobErrorKind::TemplateUnreadable, ""},
      {"template without the records' place", "<html>[TITLE]</html>", "", JobErrorKind::NoDirDataPlaceholder, ""},
      {"output folder missing", "[DIR DATA]", "nope/page.html", JobErrorKind::PageNotWritten,
       "No such file or directory"},
      {"output is a folder", "[DIR DATA]", "out", JobErrorKind::PageNotWritten, "Is a directory"},
      // Gone between the start-up check and the scan: no page of the root alone.
      {"root gone", "[DIR DATA]", "", JobErrorKind::RootUnreadable, "No such file or directory", dir / "gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old page is put back for each case, even where the job writes elsewhere, so the checks
    // at the end of the loop fit every case.
    writeFileContent(settings.outputFile, "old page");
    job.reset();
    // A path given explicitly is the only one tried: neither the default locations nor a built-in
    // template stands in for it.
    options.templatePath = dir / "missing-template.html";
    if (!c.templateText.empty()) {
      options.templatePath = dir / "t.html";
      writeFileContent(options.templatePath, c.templateText);
    }
    SnapshotSettings s = settings;
    if (!c.outputFile.empty()) s.outputFile = dir / c.outputFile;
    if (!c.root.empty()) s.rootFolder = c.root;
    EXPECT_EQ(runSnapshotJob(s, job, job, options), JobOutcome::Failed);
    ASSERT_EQ(job.errors.size(), 1u);
    EXPECT_EQ(job.errors[0].kind, c.error);
    if (c.reason.empty()) {
      EXPECT_EQ(job.errors[0].systemMessage, "");
    } else {
      EXPECT_NE(job.errors[0].systemMessage.find(c.reason), std::string::npos) << job.errors[0].systemMessage;
    }
    EXPECT_EQ(readFileContent(settings.outputFile), "old page");
    EXPECT_EQ(listSorted(dir / "out"), std::vector<std::string>{"page.html"});
  }
}

TEST_F(PageWriterTest, FileModes) {
  mode_t old = umask(027);
  ASSERT_EQ(run(), JobOutcome::Written);
  struct stat st {};
  stat(settings.outputFile.c_str(), &st);
  // The mask drops the file type bits; 0666 less 027 leaves 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // a new page: 0666 less the umask

  // 0604 differs from the 0640 a new page gets, so the check can tell a kept mode from a fresh
  // one.
  chmod(settings.outputFile.c_str(), 0604);
  ASSERT_EQ(run(), JobOutcome::Written);
  stat(settings.outputFile.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0604u);  // a replaced page keeps its mode
  // The umask belongs to the whole process, so it is put back for later tests.
  umask(old);

  // A page behind a symbolic link is replaced where the link points.
  std::string link = dir / "out/link.html";
  test_support::makeSymlink(settings.outputFile, link);
  writeFileContent(settings.outputFile, "old");
  ASSERT_EQ(runTo(link), JobOutcome::Written);
  // Renaming the temporary file onto the link's own path would have turned the link into a plain
  // file.
  EXPECT_TRUE(isLink(link));
  EXPECT_TRUE(readFileContent(settings.outputFile).starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));

  // A link whose target does not exist yet: the page is made where it points.
  std::string dangling = dir / "out/dangling.html";
  // A relative target counts from the link's folder, so this one means out/new.html.
  test_support::makeSymlink("new.html", dangling);
  ASSERT_EQ(runTo(dangling), JobOutcome::Written);
  EXPECT_TRUE(isLink(dangling));
  EXPECT_TRUE(readFileContent(dir / "out/new.html").starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));

  // A name as long as the system allows still leaves room for the temporary.
  std::string longName = dir / ("out/" + std::string(250, 'x') + ".html");
  EXPECT_EQ(runTo(longName), JobOutcome::Written) << (job.errors.empty() ? "" : job.errors.back().systemMessage);
  EXPECT_TRUE(readFileContent(longName).starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));
}

TEST_F(PageWriterTest, PipesAreWrittenNotReplaced) {
  // A pipe with a reader already waiting: the small page fits its buffer.
  std::string pipe = dir / "out/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer, which only comes with the run below. The
  // reader must be there first, as opening a pipe for writing waits for one.
  int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(runTo(pipe), JobOutcome::Written);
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
  // Stands in for the real opener, so no browser starts. Returning nothing means the page was
  // opened; a text is the reason it was not.
  options.openPage = [&](const std::string& file) -> std::optional<std::string> {
    opened.push_back(file);
    return std::nullopt;
  };
  ASSERT_EQ(run(), JobOutcome::Written);
  EXPECT_EQ(opened, std::vector<std::string>{settings.outputFile});
  EXPECT_TRUE(job.errors.empty());

  // Clears the first run's records, so the error counted below can only come from the second.
  job.reset();
  options.openPage = [](const std::string&) -> std::optional<std::string> {
    return "cannot start xdg-open: No such file or directory";
  };
  // The page is already in place when opening it fails, so the outcome stays Written and the
  // failure is only reported.
  EXPECT_EQ(run(), JobOutcome::Written);
  ASSERT_EQ(job.errors.size(), 1u);
  EXPECT_EQ(job.errors[0].kind, JobErrorKind::PageNotOpened);
  EXPECT_EQ(job.errors[0].systemMessage, "cannot start xdg-open: No such file or directory");
}

}  // namespace
