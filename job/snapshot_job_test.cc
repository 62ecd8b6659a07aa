// The snapshot job on every system: the template filled, cancel and failures
// that leave an older page alone, long names, opening the page. What needs
// POSIX (links, file modes, pipes) is in snapshot_job_posix_test.cc.
#include "job/snapshot_job_test.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/paths.h"

namespace {

using namespace snapshot_job_test;
using test_support::listSorted;
using test_support::readFileContent;
using test_support::writeFileContent;

TEST_F(SnapshotJobTest, FillsTheTemplate) {
  settings.page.title = "A & <B> [DIR DATA] [NUM DIRS]";
  settings.page.linkFiles = true;
  settings.page.linkRoot = "/srv/files/";
  ASSERT_EQ(run(), JobOutcome::Written);
  std::string page = readFileContent(settings.page.outputFile);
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
  // Paths in the page have "/" between their parts on every system.
  const std::string root = platform::slashSeparated(settings.scan.rootFolder);
  EXPECT_NE(page.find("var sourceRoot = \"" + root + "\";"), std::string::npos);
  EXPECT_NE(page.find("D.p([\"" + root + "/sub*0*"), std::string::npos);
  // Every placeholder went, "[DIR DATA]" included; the title's copies stay.
  std::string rest = page;
  for (std::size_t at; (at = rest.find(title)) != std::string::npos;) rest.erase(at, title.size());
  for (const char* p : {"[TITLE]", "[APP", "[GEN", "[NUM", "[TOT", "[LINK", "[SOURCE", "[DIR"}) {
    EXPECT_EQ(rest.find(p), std::string::npos) << p;
  }

  // The last report carries the page's own totals, for the front end's result.
  ASSERT_FALSE(job.reports.empty());
  const ProgressReport& writing = job.reports.back();
  EXPECT_EQ(writing.phase, JobPhase::WritingPage);
  EXPECT_EQ(writing.count, 2u);
  EXPECT_EQ(writing.folders, 2u);
  EXPECT_EQ(writing.bytes, 0u);
}

// Memory that runs out after the scan ends the job as the scan's own
// failures do: a message, no page, the older page kept, no temporary file.
TEST_F(SnapshotJobTest, MemoryRunningOutAnywhereKeepsTheOldPage) {
  // Fails the allocation that comes after this many checks of the cancel
  // flag once the page is being written, or at the page phase's report.
  class FailingJob : public RecordingJob {
   public:
    int failAfterChecks = -1;
    bool writing = false;
    bool isCancelled() const override {
      if (writing && failAfterChecks >= 0 && checksWhileWriting++ == failAfterChecks) throw std::bad_alloc();
      return RecordingJob::isCancelled();
    }
    mutable int checksWhileWriting = 0;
  };
  struct Case {
    std::string name;
    bool atTheReport, inTheClock;
    int failAfterChecks;
  };
  const std::vector<Case> cases = {
      {"before the template", true, false, -1},
      {"filling the template", false, true, -1},
      {"writing the records", false, false, 1},
  };
  makeTree(dir.path(), {"root/c/d.txt", "root/e/f.txt"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileContent(settings.page.outputFile, "old page");
    FailingJob failing;
    failing.failAfterChecks = c.failAfterChecks;
    failing.onReport = [&](const ProgressReport& r) {
      if (r.phase != JobPhase::WritingPage) return;
      failing.writing = true;
      if (c.atTheReport) throw std::bad_alloc();
    };
    JobOptions o = options;
    if (c.inTheClock) o.now = []() -> std::int64_t { throw std::bad_alloc(); };
    EXPECT_EQ(runSnapshotJob(settings, failing, failing, o), JobOutcome::Failed);
    ASSERT_EQ(failing.errors.size(), 1u);
    EXPECT_EQ(failing.errors[0].kind, JobErrorKind::OutOfMemory);
    EXPECT_EQ(readFileContent(settings.page.outputFile), "old page");
    EXPECT_EQ(listSorted(dir / "out"), std::vector<std::string>{"page.html"});
  }
}

TEST_F(SnapshotJobTest, ThePageCountsAFileWithSeveralNamesOnceAndSaysWhichNamesShareIt) {
  writeFileContent(settings.scan.rootFolder + "/a.txt", std::string(1000, 'a'));
  test_support::makeHardLink(settings.scan.rootFolder + "/a.txt", settings.scan.rootFolder + "/sub/again.txt");
  ASSERT_EQ(run(), JobOutcome::Written);
  std::string page = readFileContent(settings.page.outputFile);
  EXPECT_NE(page.find("var numFiles = 3;"), std::string::npos);
  EXPECT_NE(page.find("var totalSize = 1000;"), std::string::npos);
  // Each name keeps its own record; the block says they are one file.
  EXPECT_NE(page.find("a.txt*1000*"), std::string::npos);
  EXPECT_NE(page.find("again.txt*1000*"), std::string::npos);
  EXPECT_NE(page.find("\"shared\":[[2,0,0,1,0]]"), std::string::npos);
}

TEST_F(SnapshotJobTest, CancelLeavesAnExistingPageUntouched) {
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
    writeFileContent(settings.page.outputFile, "old page");
    job.reset();
    job.cancel = c.cancelAtOnce;
    if (c.cancelWhenWriting) {
      job.onReport = [this](const ProgressReport& r) { job.cancel = r.phase == JobPhase::WritingPage; };
    }
    EXPECT_EQ(run(), JobOutcome::Cancelled);
    EXPECT_TRUE(job.errors.empty());
    EXPECT_EQ(readFileContent(settings.page.outputFile), "old page");
    EXPECT_EQ(listSorted(dir / "out"), std::vector<std::string>{"page.html"});
  }
}

TEST_F(SnapshotJobTest, FailuresShowAMessageAndWriteNothing) {
  struct Case {
    std::string name;
    std::string templateText;  // empty: no template file at all
    std::string outputFile;
    JobErrorKind error;
    // What the system's reason holds: one of these, as POSIX, Windows or
    // Wine words it; none: there is no reason.
    std::vector<std::string> reasons;
    std::string root = "";  // instead of the usual root
  };
  const std::vector<std::string> noFolder = {"No such file or directory", "cannot find the path", "Path not found"};
  const std::vector<std::string> noFile = {"No such file or directory", "cannot find the file", "File not found"};
  const std::vector<Case> cases = {
      {"template missing", "", "", JobErrorKind::TemplateUnreadable, {}},
      {"template without the records' place", "<html>[TITLE]</html>", "", JobErrorKind::NoDirDataPlaceholder, {}},
      {"output folder missing", "[DIR DATA]", "nope/page.html", JobErrorKind::PageNotWritten, noFolder},
      {"output is a folder", "[DIR DATA]", "out", JobErrorKind::PageNotWritten, {"Is a directory", "is a folder"}},
      // Gone between the start-up check and the scan: no page of the root alone.
      {"root gone", "[DIR DATA]", "", JobErrorKind::RootUnreadable, noFile, dir / "gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileContent(settings.page.outputFile, "old page");
    job.reset();
    options.templatePath = dir / "missing-template.html";
    if (!c.templateText.empty()) {
      options.templatePath = dir / "t.html";
      writeFileContent(options.templatePath, c.templateText);
    }
    JobSettings s = settings;
    if (!c.outputFile.empty()) s.page.outputFile = dir / c.outputFile;
    if (!c.root.empty()) s.scan.rootFolder = c.root;
    EXPECT_EQ(runSnapshotJob(s, job, job, options), JobOutcome::Failed);
    ASSERT_EQ(job.errors.size(), 1u);
    EXPECT_EQ(job.errors[0].kind, c.error);
    const std::string& reason = job.errors[0].systemMessage;
    if (c.reasons.empty()) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(),
                              [&](const std::string& r) { return reason.find(r) != std::string::npos; }))
          << reason;
    }
    EXPECT_EQ(readFileContent(settings.page.outputFile), "old page");
    EXPECT_EQ(listSorted(dir / "out"), std::vector<std::string>{"page.html"});
  }
}

TEST_F(SnapshotJobTest, ANameAsLongAsTheSystemAllowsStillLeavesRoomForTheTemporary) {
  std::string longName = dir / ("out/" + std::string(250, 'x') + ".html");
  EXPECT_EQ(runTo(longName), JobOutcome::Written) << (job.errors.empty() ? "" : job.errors.back().systemMessage);
  EXPECT_TRUE(readFileContent(longName).starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));
  EXPECT_EQ(listSorted(dir / "out"), std::vector<std::string>{std::string(250, 'x') + ".html"});
}

TEST_F(SnapshotJobTest, OpensTheFinishedPageWhenAsked) {
  settings.openInBrowser = true;
  std::vector<std::string> opened;
  options.openPage = [&](const std::string& file) -> platform::Status {
    opened.push_back(file);
    return {};
  };
  ASSERT_EQ(run(), JobOutcome::Written);
  EXPECT_EQ(opened, std::vector<std::string>{settings.page.outputFile});
  EXPECT_TRUE(job.errors.empty());

  job.reset();
  options.openPage = [](const std::string&) -> platform::Status {
    return platform::failed("cannot start xdg-open: No such file or directory");
  };
  EXPECT_EQ(run(), JobOutcome::Written);
  ASSERT_EQ(job.errors.size(), 1u);
  EXPECT_EQ(job.errors[0].kind, JobErrorKind::PageNotOpened);
  EXPECT_EQ(job.errors[0].systemMessage, "cannot start xdg-open: No such file or directory");
}

}  // namespace
