/*
 * Drives the window model through jobs without a window and checks its phases, texts, progress,
 * stored settings and exit status. The fixture's runner holds a started job until finish() runs it
 * on the test's thread, so a test can look at the busy state, move the clock, or act from
 * afterReport between two reports. The scripted job copies its settings into script.received when
 * it runs, so they can be checked only after finish(). Settings outlive a model within a test,
 * while reopenSettings() makes them come back from the file. The recent-roots functions are also
 * tested directly, without the fixture.
 */
#include "app/window_model/window_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/window_model/window_model_test.h"

namespace {

using namespace window_model_test;
using test_support::makeTree;
using test_support::readFileContent;

TEST_F(WindowModelTest, WholeJobWritesThePageAndTellsItsTotals) {
  makeTree(dir.path(), {"root/sub/deeper/", "root/a.txt"});
  // 1536 bytes are exactly 1.5 KB at 1024 bytes each; the 3 bytes of c.txt are too few to change
  // the one decimal shown.
  writeFileContent(dir / "root/sub/b.bin", std::string(1536, 'b'));
  writeFileContent(dir / "root/sub/deeper/c.txt", "ccc");
  makeModel(realJob());

  // Before: the create button waits for a root.
  EXPECT_EQ(model->phase(), RunPhase::BeforeRun);
  EXPECT_FALSE(model->createEnabled());
  model->finishLoading();
  EXPECT_EQ(model->windowTitle(), "Lumenfold (帮助按 F1)");
  model->chooseRoot(dir / "root", true);
  EXPECT_TRUE(model->createEnabled());
  EXPECT_FALSE(model->cancelEnabled());
  EXPECT_FALSE(model->pageActionsEnabled());
  // The dialog's proposal comes from the root: its last part names the page, and its parent is the
  // folder to start in, so the page does not land inside the tree it lists.
  EXPECT_EQ(model->saveDialogRequest().fileName, "root.html");
  EXPECT_EQ(model->saveDialogRequest().startFolder, dir.path());

  // During: everything but Cancel is locked.
  ASSERT_TRUE(model->startWithPage(dir / "page"));
  EXPECT_TRUE(model->isBusy());
  EXPECT_FALSE(model->optionsEnabled());
  EXPECT_FALSE(model->createEnabled());
  EXPECT_TRUE(model->cancelEnabled());
  EXPECT_EQ(model->windowTitle(), "Lumenfold (正在工作... 按 Esc 键取消)");
  EXPECT_FALSE(model->progressBar().determinate);  // no earlier page of this root
  EXPECT_FALSE(model->startJob({}));               // one job at a time
  // The runner still holds the job, so these 65 seconds count as its running time and appear as
  // 1:05 in the result line.
  clock.advance(std::chrono::seconds(65));
  runner.finish();

  // After: the page and its exact totals (the root counts as a folder).
  EXPECT_EQ(model->phase(), RunPhase::Written);
  EXPECT_FALSE(model->isBusy());
  EXPECT_TRUE(model->optionsEnabled());
  EXPECT_TRUE(model->pageActionsEnabled());
  // The job was started with "page"; the model adds the missing extension, and the path it reports
  // is the completed one.
  EXPECT_EQ(model->pagePath(), dir / "page.html");
  EXPECT_EQ(model->windowTitle(), "Lumenfold");
  EXPECT_EQ(model->statusText(), "就绪!");
  // The three folders are root, sub and deeper; the three files are a.txt, b.bin and c.txt.
  EXPECT_EQ(model->resultLine(), "已写入 " + (dir / "page.html") + "\n3 个文件夹，3 个文件，1.5 KB，用时 1:05");
  EXPECT_NE(readFileContent(dir / "page.html").find("c.txt"), std::string::npos);
  EXPECT_EQ(model->progressBar().permille, 1000);
  EXPECT_EQ(model->recentRoots(), std::vector<std::string>{dir / "root"});
  EXPECT_GT(changes, 0);
}

TEST_F(WindowModelTest, ProgressShowsFiguresAndBecomesDeterminateForAKnownRoot) {
  makeTree(dir.path(), {"root/"});
  // The number after the phase counts folders while they are being found and files afterwards. The
  // last two numbers are the bytes so far and the folders in total, which is how the second report
  // shows 10 folders and 6 files.
  script.reports = {
      {JobPhase::FindingFolders, 4, dir / "root/a"},
      {JobPhase::ReadingFiles, 6, dir / "root/a/f.txt", 1536, 10},
      {JobPhase::WritingPage, 16, {}, 4096, 10},
  };
  std::vector<std::string> seen;
  std::vector<ProgressBarState> bars;
  // Runs after the model has taken the report, so it sees the updated texts. Moving the clock last
  // means that a report's own text does not yet include the 3 seconds added here.
  runner.afterReport = [&](const ProgressReport&) {
    seen.push_back(model->statusText() + " [" + model->figures().currentPath + "]");
    bars.push_back(model->progressBar());
    clock.advance(std::chrono::seconds(3));
  };
  startOn(dir / "root");
  clock.advance(std::chrono::seconds(2));
  // No report has arrived yet; the tick alone has to bring the elapsed time up to date.
  model->tick();
  EXPECT_EQ(model->statusText(), "0 个文件夹，0 个文件，0 字节，用时 0:02");
  runner.finish();
  // The clock stands at 2 seconds when finish() begins and gains 3 after each report, giving 0:02,
  // 0:05 and 0:08, and 0:11 when the job ends.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "4 个文件夹，0 个文件，0 字节，用时 0:02 [" + (dir / "root/a") + "]",
                      "10 个文件夹，6 个文件，1.5 KB，用时 0:05 [" + (dir / "root/a/f.txt") + "]",
                      "10 个文件夹，16 个文件，4.0 KB，用时 0:08 []",
                  }));
  for (const ProgressBarState& bar : bars) EXPECT_FALSE(bar.determinate);
  EXPECT_EQ(model->resultLine(), "已写入 " + (dir / "page.html") + "\n10 个文件夹，16 个文件，4.0 KB，用时 0:11");

  // The written page held 10 folders and 16 files: the next job of that root
  // has a share to show, four fifths for the folders, the rest for the files,
  // never full before the end, nor past it when the tree has grown.
  bars.clear();
  script.reports = {
      {JobPhase::FindingFolders, 5, {}},      {JobPhase::ReadingFiles, 0, {}, 0, 13},
      {JobPhase::ReadingFiles, 8, {}, 0, 13}, {JobPhase::ReadingFiles, 40, {}, 0, 13},
      {JobPhase::WritingPage, 40, {}, 0, 13},
  };
  // The root is still chosen from the first job, and afterReport still fills bars. The bar is
  // determinate at 0 before any report, because the counts to expect are already known.
  ASSERT_TRUE(model->startWithPage(dir / "page.html"));
  EXPECT_TRUE(model->progressBar().determinate);
  EXPECT_EQ(model->progressBar().permille, 0);
  runner.finish();
  std::vector<int> shares;
  for (const ProgressBarState& bar : bars) {
    EXPECT_TRUE(bar.determinate);
    shares.push_back(bar.permille);
  }
  // With 10 folders and 16 files expected, 5 folders give 800 * 5 / 10 = 400 and the end of the
  // search gives 800. Then 8 files give 800 + 200 * 8 / 16 = 900, while 40 files would pass the
  // end and are held at 990, where writing the page stays too.
  EXPECT_EQ(shares, (std::vector<int>{400, 800, 900, 990, 990}));
  // What the following job expects is what this one found.
  const SnapshotCounts next = lastCountsOf(parseRecentRoots(settings->recentRoots()), dir / "root");
  // The total of 13 sent with the later reports counts, not the 5 seen during the search.
  EXPECT_EQ(next.folders, 13u);
  EXPECT_EQ(next.files, 40u);
}

TEST_F(WindowModelTest, CancelAndFailureKeepTheOldPage) {
  makeTree(dir.path(), {"root/"});
  struct Case {
    const char* name;
    bool cancelMidway;
    std::optional<JobError> error;
    RunPhase phase;
    std::string status;
    std::string result;
    int errorsShown;
  };
  const std::vector<Case> cases = {
      {"Esc midway", true, std::nullopt, RunPhase::Cancelled, "用户已取消", "已取消，已有的页面保持不变", 0},
      {"page not written", false, JobError{JobErrorKind::PageNotWritten, "No space left on device", {}, {}},
       RunPhase::Failed, "发生了一个错误...", "未能创建快照，已有的页面保持不变", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notifier.reset();
    runner.cancelCalls = 0;
    // Without a model, startOn() makes a fresh one, so no phase or text is left from the case
    // before. The settings stay, so the second case starts with the root already remembered and
    // must not list it twice.
    model.reset();
    // The scripted job looks for a cancel before each report, so a cancel during the first one
    // means that the second is never sent.
    script.reports = {{JobPhase::FindingFolders, 1, {}}, {JobPhase::FindingFolders, 2, {}}};
    script.error = c.error;
    script.outcome = c.error ? JobOutcome::Failed : JobOutcome::Written;
    runner.afterReport = [&](const ProgressReport& report) {
      if (!c.cancelMidway || report.count != 1) return;
      model->cancel();
      model->cancel();  // a second Esc asks nothing more
      EXPECT_FALSE(model->cancelEnabled());
      // Cancelling is only a request: the model stays busy until the runner tells it that the job
      // has ended.
      EXPECT_TRUE(model->isBusy());
    };
    startOn(dir / "root");
    runner.finish();
    EXPECT_EQ(model->phase(), c.phase);
    // The model passes on the first cancel and swallows the second, so the runner hears of it
    // once.
    EXPECT_EQ(runner.cancelCalls, c.cancelMidway ? 1 : 0);
    EXPECT_EQ(model->statusText(), c.status);
    EXPECT_EQ(model->resultLine(), c.result);
    EXPECT_EQ(notifier.errors.size(), static_cast<std::size_t>(c.errorsShown));
    EXPECT_FALSE(model->pageActionsEnabled());
    EXPECT_TRUE(model->createEnabled());
    EXPECT_EQ(model->windowTitle(), "Lumenfold");
    // After a run that wrote nothing, the bar may be indeterminate or empty, but must not keep a
    // partial share.
    EXPECT_FALSE(model->progressBar().determinate && model->progressBar().permille > 0);
    // Started, so offered again; but no count to expect from it.
    EXPECT_EQ(model->recentRoots(), std::vector<std::string>{dir / "root"});
    EXPECT_FALSE(lastCountsOf(parseRecentRoots(settings->recentRoots()), dir / "root").known());
  }
}

TEST_F(WindowModelTest, ClosingDuringARunAsksAndClosesOnceCancelled) {
  makeTree(dir.path(), {"root/"});
  makeModel();
  model->finishLoading();
  EXPECT_EQ(model->closeRequested(), CloseDecision::Close);

  // Decisions are collected during the run and compared afterwards, which checks their order as
  // well as their values.
  std::vector<CloseDecision> decisions;
  script.reports = {{JobPhase::FindingFolders, 1, {}}, {JobPhase::FindingFolders, 2, {}}};
  runner.afterReport = [&](const ProgressReport& report) {
    if (report.count != 1) return;
    // Asking to close changes nothing by itself; only cancelAndClose() makes the next request
    // answer Wait instead of AskToCancel.
    decisions.push_back(model->closeRequested());  // answered no: nothing happens
    EXPECT_FALSE(model->closePending());
    decisions.push_back(model->closeRequested());
    model->cancelAndClose();                       // answered yes
    decisions.push_back(model->closeRequested());  // asked again while it stops
    EXPECT_FALSE(model->closePending());           // not before the job has ended
  };
  startOn(dir / "root");
  model->savePosition(40, 50);  // a close saves even when it is not granted
  runner.finish();
  EXPECT_EQ(decisions,
            (std::vector<CloseDecision>{CloseDecision::AskToCancel, CloseDecision::AskToCancel, CloseDecision::Wait}));
  EXPECT_EQ(model->phase(), RunPhase::Cancelled);
  // The pending close becomes due once the runner has reported the end; from then on a close
  // request is granted without a question.
  EXPECT_TRUE(model->closePending());
  EXPECT_EQ(model->closeRequested(), CloseDecision::Close);
  EXPECT_NE(readFileContent(settingsFile).find("<WindowTop>50</WindowTop>"), std::string::npos);
}

TEST_F(WindowModelTest, LinkRootAndPatternsAreCheckedBeforeTheDialog) {
  makeTree(dir.path(), {"root/"});
  makeModel();
  model->finishLoading();
  model->chooseRoot(dir / "root", true);
  model->setLinkRoot("javascript:alert(1)//");
  EXPECT_EQ(model->refusalBeforeSaving(), std::nullopt);  // links off: not used
  model->setLinkFiles(true);
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(model->refusalBeforeSaving());
  EXPECT_TRUE(model->refusalBeforeSaving()->starts_with("链接根不可用：javascript:alert(1)//"));
  // Links go off again so that the unusable link root cannot be the refusal reported in place of
  // the pattern's.
  model->setLinkFiles(false);
  model->setLeaveOut("node_modules;a/../b");
  // The list is split at the semicolon and only the offending pattern is quoted; node_modules
  // passes.
  EXPECT_EQ(model->refusalBeforeSaving(), "排除项不可用：\"a/../b\": 模式中有一段路径为空、“.”或“..”");
  // Starting makes the same checks itself, so a caller that skips refusalBeforeSaving() still
  // hands no job to the runner.
  EXPECT_FALSE(model->startWithPage(dir / "page.html"));
  EXPECT_FALSE(runner.hasJob());
}

// The window has no control for it: a number in the settings file reaches
// the job, and anything but a positive one means one page.
TEST_F(WindowModelTest, StoredSplitNumberReachesTheJob) {
  makeTree(dir.path(), {"root/"});
  for (const auto& [stored, expected] :
       std::vector<std::pair<std::string, std::uint64_t>>{{"250000", 250000}, {"0", 0}, {"-5", 0}, {"many", 0}}) {
    SCOPED_TRACE(stored);
    writeFileContent(settingsFile, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><SplitAboveFiles>" + stored +
                                       "</SplitAboveFiles></Settings>\n");
    // The file was written behind the settings' back, so they have to be opened anew. This also
    // drops the model, which was built on the old Settings object.
    reopenSettings();
    makeModel();
    model->finishLoading();
    model->chooseRoot(dir / "root", true);
    ASSERT_TRUE(model->startWithPage(dir / "out"));
    runner.finish();
    EXPECT_EQ(script.received.splitAboveFiles, expected);
  }
}

TEST_F(WindowModelTest, OptionsRoundTripThroughTheSettingsFileIntoTheJob) {
  makeTree(dir.path(), {"root/", "other/"});
  makeModel();
  model->finishLoading();
  model->chooseRoot(dir / "root", true);
  // Choosing a root also fills in the title and the link root, so the test sets its own values for
  // both after this call.
  EXPECT_EQ(model->title(), "快照 " + (dir / "root"));
  EXPECT_EQ(model->linkRoot(), dir / "root");
  model->setTitle("标题 & <b>");
  model->setIncludeHidden(true);
  model->setFollowLinks(true);
  model->setStayOnFileSystem(true);
  // The empty entry between the two semicolons is deliberate: the text comes back as typed, but
  // the job's pattern list leaves the empty entry out.
  model->setLeaveOut("node_modules;;*.tmp");
  model->setLinkFiles(true);
  model->setLinkRoot("https://files.example.com/share");
  EXPECT_EQ(model->pageLanguage(), PageLanguage::ViewerChooses);
  model->setPageLanguage(PageLanguage::Chinese);
  model->savePosition(10, 20);

  // From here on the values can come only from the file, including a title whose & and < have to
  // survive being stored as XML.
  reopenSettings();
  makeModel();
  model->finishLoading();
  EXPECT_EQ(model->rootText(), dir / "root");
  EXPECT_TRUE(model->followLinks());
  EXPECT_TRUE(model->stayOnFileSystem());
  EXPECT_EQ(model->leaveOut(), "node_modules;;*.tmp");
  EXPECT_EQ(model->pageLanguage(), PageLanguage::Chinese);
  EXPECT_NE(readFileContent(settingsFile).find("<PageLanguage>zh</PageLanguage>"), std::string::npos);
  EXPECT_EQ(model->savedLeft(), 10);
  EXPECT_TRUE(model->linkRootEnabled());
  ASSERT_TRUE(model->startWithPage(dir / "out"));
  runner.finish();
  // A reference, not a copy: the jobs started further down overwrite it, so its checks have to
  // come before them.
  const JobSettings& job = script.received;
  EXPECT_EQ(job.scan.rootFolder, dir / "root");
  EXPECT_EQ(job.page.outputFile, dir / "out.html");
  EXPECT_EQ(job.page.title, "标题 & <b>");
  EXPECT_TRUE(job.scan.includeHidden);
  EXPECT_FALSE(job.scan.includeSystem);
  EXPECT_TRUE(job.scan.followLinks);
  EXPECT_TRUE(job.scan.stayOnOneDevice);
  EXPECT_EQ(job.scan.excludePatterns, (std::vector<std::string>{"node_modules", "*.tmp"}));
  EXPECT_TRUE(job.page.linkFiles);
  // The link root was set without a final slash; the job receives it with one.
  EXPECT_EQ(job.page.linkRoot, "https://files.example.com/share/");
  EXPECT_EQ(job.page.language, PageLanguage::Chinese);

  // The most recent root comes first, each root once.
  model->chooseRoot(dir / "other", true);
  ASSERT_TRUE(model->startWithPage(dir / "out"));
  runner.finish();
  model->chooseRoot(dir / "root", true);
  ASSERT_TRUE(model->startWithPage(dir / "out"));
  runner.finish();
  EXPECT_EQ(model->recentRoots(), (std::vector<std::string>{dir / "root", dir / "other"}));
}

TEST_F(WindowModelTest, AutomatedRunLeavesTheSettingsAloneAndEnds) {
  makeTree(dir.path(), {"root/"});
  makeModel();
  model->finishLoading();
  // Starts the job, which the runner holds until finish(), so the state in between can be checked.
  StartupOutcome startup =
      model->carryOutStartup({"lumenfold", "-path:" + (dir / "root"), "-outfile:" + (dir / "auto.html")});
  EXPECT_FALSE(startup.endNow);
  EXPECT_FALSE(startup.hideWindow);
  EXPECT_TRUE(model->isAutomated());
  EXPECT_EQ(script.received.page.outputFile, "");  // started, not yet run
  EXPECT_FALSE(model->endPending());
  // The scripted job reads its outcome when it runs, so setting it after the start still takes
  // effect.
  script.outcome = JobOutcome::Failed;
  runner.finish();
  EXPECT_EQ(script.received.page.outputFile, dir / "auto.html");
  EXPECT_TRUE(model->endPending());
  EXPECT_EQ(model->exitStatus(), 1);
  // In a window run this call writes the settings file; after an automated run it must not even
  // create one.
  model->savePosition(1, 2);
  EXPECT_TRUE(model->recentRoots().empty());
  EXPECT_FALSE(std::filesystem::exists(settingsFile));

  // Ctrl+C while idle ends at once; during a job, once it has ended.
  makeModel();
  EXPECT_TRUE(model->endRequested());
  EXPECT_EQ(model->exitStatus(), 130);
  makeModel();
  script.reports = {{JobPhase::FindingFolders, 1, {}}};
  startOn(dir / "root");
  // False means not yet: the job has to end first. A close request meanwhile gets Wait, with no
  // question to the user.
  EXPECT_FALSE(model->endRequested());
  EXPECT_EQ(model->closeRequested(), CloseDecision::Wait);
  runner.finish();
  EXPECT_TRUE(model->endPending());
  // The request to end decides the status, so this is not the 1 that a failed job gave above.
  EXPECT_EQ(model->exitStatus(), 130);
}

TEST_F(WindowModelTest, StartupTellsTheWindowWhatToDo) {
  makeTree(dir.path(), {"root/"});
  const std::string root = dir / "root";
  struct Case {
    std::vector<std::string> arguments;
    bool hidden;
    bool endNow;
    std::string error;  // the message's start
    bool box;
    bool toStandardError;
    int exitStatus;
    std::string rootChosen;  // the root a folder named alone sets
  };
  // A missing path is told in a box, or on standard error when -silent is given, and ends with
  // status 1. An unknown option is told in both places and ends with status 2.
  const std::vector<Case> cases = {
      {{}, false, false, "", false, false, 0, ""},
      {{root}, false, false, "", false, false, 0, root},
      {{"-path:" + root, "-outfile:" + (dir / "a.html"), "-silent"}, true, false, "", false, false, 0, ""},
      {{"-path:" + (dir / "gone"), "-outfile:" + (dir / "a.html")},
       false,
       true,
       "输入路径不存在: " + (dir / "gone"),
       true,
       false,
       1,
       ""},
      {{"-path:" + (dir / "gone"), "-outfile:" + (dir / "a.html"), "-silent"},
       false,
       true,
       "输入路径不存在: ",
       false,
       true,
       1,
       ""},
      {{"-bogus"}, false, true, "未知选项：-bogus", true, true, 2, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> commandLine{"lumenfold"};
    commandLine.insert(commandLine.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(commandLine.back());
    makeModel();
    model->finishLoading();
    const StartupOutcome startup = model->carryOutStartup(commandLine);
    EXPECT_EQ(startup.hideWindow, c.hidden);
    EXPECT_EQ(startup.endNow, c.endNow);
    EXPECT_TRUE(startup.errorText.starts_with(c.error)) << startup.errorText;
    // Needed beside the check above, because any text starts with an empty prefix: a row that
    // expects no error would otherwise accept one.
    EXPECT_EQ(startup.errorText.empty(), c.error.empty());
    EXPECT_EQ(startup.errorBox, c.box);
    EXPECT_EQ(startup.errorToStandardError, c.toStandardError);
    EXPECT_EQ(model->exitStatus(), c.exitStatus);
    if (!c.rootChosen.empty()) {
      EXPECT_EQ(model->rootText(), c.rootChosen);
    }
    // The runner is shared by all rows and refuses a new job while it holds one, so a job started
    // by this row must be run before the next.
    if (runner.hasJob()) runner.finish();
  }
}

TEST(RecentRootsTest, KeepsTheLastTenOnceEachWithTheirCounts) {
  std::vector<RecentRoot> roots;
  // Twelve roots go in, the newest first, and ten are kept: /r11 down to /r2, with /r0 and /r1
  // dropped.
  for (std::uint64_t i = 0; i < 12; ++i) rememberRoot(roots, "/r" + std::to_string(i), SnapshotCounts{i, 2 * i});
  ASSERT_EQ(roots.size(), kRecentRootsKept);
  EXPECT_EQ(roots.front().folder, "/r11");
  EXPECT_EQ(roots.back().folder, "/r2");

  rememberRoot(roots, "/r5");  // again: first, its counts kept
  EXPECT_EQ(roots.front().folder, "/r5");
  // /r5 was first stored with 5 folders and 10 files; remembering it without counts must not erase
  // them.
  EXPECT_EQ(roots.front().counts.files, 10u);
  EXPECT_EQ(roots.size(), kRecentRootsKept);

  // A line break or a tab would be taken for a separator in the stored text, and a lone \xE9 byte
  // is not valid UTF-8. Such folders are refused and the list stays as it was.
  for (const std::string& folder : std::vector<std::string>{"/with\nbreak", "/with\ttab", "/caf\xE9", ""}) {
    rememberRoot(roots, folder, SnapshotCounts{1, 1});
    EXPECT_EQ(roots.front().folder, "/r5") << "kept a folder the setting cannot hold";
  }
  const std::vector<RecentRoot> read = parseRecentRoots(formatRecentRoots(roots));
  ASSERT_EQ(read.size(), roots.size());
  // With /r5 moved to the front the order is /r5, /r11, /r10, /r9, so index 3 is /r9 with 9
  // folders and 18 files.
  EXPECT_EQ(read[3].folder, roots[3].folder);
  EXPECT_EQ(read[3].counts.folders, roots[3].counts.folders);
  EXPECT_EQ(read[3].counts.files, roots[3].counts.files);
}

TEST(RecentRootsTest, ReadsWhatItCanOfAnEditedValue) {
  const std::vector<RecentRoot> read =
      parseRecentRoots("12 30\t/a\r\nno tab\nx 1\t/b\n7 7\t/a\n3 4\t/c d\n\n-1 2\t/e\n5\t/g\n0 0\t/f");
  std::vector<std::string> folders;
  for (const RecentRoot& r : read) {
    folders.push_back(r.folder + "=" + std::to_string(r.counts.folders) + "," + std::to_string(r.counts.files));
  }
  // A line holds two counts, a tab and the folder. The carriage return after the first /a is
  // dropped, and the later /a loses to it. Lines without a tab, with a count that is no plain
  // number (x, -1) or with one count only are skipped, while a space in a folder is kept.
  EXPECT_EQ(folders, (std::vector<std::string>{"/a=12,30", "/c d=3,4", "/f=0,0"}));
  EXPECT_EQ(lastCountsOf(read, "/c d").files, 4u);
  // Counts of 0 and 0 are read back, but they mean that nothing is known, just as for a folder not
  // in the list.
  EXPECT_FALSE(lastCountsOf(read, "/f").known());
  EXPECT_FALSE(lastCountsOf(read, "/nowhere").known());
}

}  // namespace
