// The scan pipeline on every system: walk order on any number of threads,
// the filters, folders gone while the scan runs, failures and cancel, the
// pacing of reports, exclude patterns. What needs POSIX (links, modes,
// mounts, descriptor limits) is in scan_pipeline_posix_test.cc.
#include "snapshot/scan_pipeline_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "platform/paths.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace scan_pipeline_test;
using test_support::makeTree;
using test_support::TempDir;

// The walk of a tree without links: depth first, siblings in the order
// the file system lists them, hidden folders (named with a leading ".")
// left out when asked.
void expectedWalk(const std::string& folder, bool skipHidden, std::vector<std::string>* out) {
  for (const std::string& name : test_support::listInFileSystemOrder(folder)) {
    std::string path = platform::joinPath(folder, name);
    if (!platform::folderExists(path)) continue;
    if (skipHidden && name[0] == '.') continue;
    out->push_back(path);
    expectedWalk(path, skipHidden, out);
  }
}

TEST(ScanPipelineTest, WalkIsDepthFirstInListingOrderOnAnyNumberOfThreads) {
  // Enough folders, wide and deep, for the listings to finish in any order.
  TempDir dir;
  std::vector<std::string> folders{""};
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int i = 1; i < 600; ++i) {
    const std::string& parent = folders[next() % folders.size()];
    std::string name = next() % 10 == 0 ? ".f" : "f";
    name += std::to_string(i);
    folders.push_back(parent.empty() ? name : parent + "/" + name);
  }
  std::vector<std::string> items;
  for (std::size_t i = 1; i < folders.size(); ++i) items.push_back(folders[i] + "/x.txt");
  makeTree(dir.path(), items);
  for (const std::string& folder : folders) {
    if (folder.substr(folder.rfind('/') + 1).starts_with(".")) test_support::makeHidden(dir / folder);
  }
  for (unsigned threads : {1u, 2u, 16u}) {
    for (bool skipHidden : {true, false}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, skipHidden=" << skipHidden);
      std::vector<std::string> expected;
      expectedWalk(dir.path(), skipHidden, &expected);
      ScanSettings settings = settingsFor(dir.path(), skipHidden);
      settings.scanThreads = threads;
      RecordingJob job;
      ScanResult r = scan(settings, job);
      ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
      EXPECT_EQ(job.pathsOf(JobPhase::FindingFolders), expected);
      // The count includes the root: the first folder found makes it 2.
      EXPECT_EQ(folderCounts(job).front(), 2u);
      EXPECT_EQ(folderCounts(job).back(), expected.size() + 1);
      EXPECT_EQ(r.folders.size(), expected.size() + 1);
      EXPECT_EQ(job.pathsOf(JobPhase::ReadingFiles).size(), expected.size());
    }
  }
}

TEST(ScanPipelineTest, FiltersLeaveOutWholeSubtreesButNeverTheRoot) {
  TempDir dir;
  // The root itself is hidden: it is never tested.
  std::string root = dir / ".root";
  makeTree(root, {"visible/inner/", ".hidden/visible-inside/deeper/", "visible/.nested-hidden/x/"});
  for (const std::string& hidden : under(root, {"", ".hidden", "visible/.nested-hidden"})) test_support::makeHidden(hidden);
  test_support::makeSystemFile(platform::joinPath(root, "system-file"));
  const std::vector<std::string> all = {"", "visible", "visible/inner", "visible/.nested-hidden",
                                        "visible/.nested-hidden/x", ".hidden", ".hidden/visible-inside",
                                        ".hidden/visible-inside/deeper"};
  for (bool skipSystem : {true, false}) {
    EXPECT_EQ(sorted(fullPaths(scan(settingsFor(root, true, skipSystem)))),
              sorted(under(root, {"", "visible", "visible/inner"})));
    EXPECT_EQ(sorted(fullPaths(scan(settingsFor(root, false, skipSystem)))), sorted(under(root, all)));
  }
}

TEST(ScanPipelineTest, FolderDeletedBetweenItsListingAndItsReadingIsKeptEmptyAndCounted) {
  TempDir dir;
  makeTree(dir.path(), {"p/s1/k/", "p/s2/k/deep/", "p/s3/k/", "q/"});
  ScanHooks hooks;
  hooks.beforeOpeningFolder = [&](const std::string& path) {
    if (path == dir / "p/s2") test_support::removeTree(path);
  };
  RecordingJob job;
  ScanResult r = scan(settingsFor(dir.path()), job, hooks);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(sorted(fullPaths(r)), sorted(under(dir.path(), {"", "p", "p/s1", "p/s1/k", "p/s2", "p/s3", "p/s3/k", "q"})));
  ASSERT_EQ(r.unlistedFolders.size(), 1u);
  EXPECT_EQ(r.folders[r.unlistedFolders[0]].fullPath(), dir / "p/s2");
  EXPECT_EQ(r.unreadableItems, 1u);
  ASSERT_EQ(job.failuresIn(JobPhase::FindingFolders).size(), 1u);
  EXPECT_EQ(job.failuresIn(JobPhase::FindingFolders)[0].kind, platform::FsFailureKind::NotFound);
}

TEST(ScanPipelineTest, AFailureThatEndsTheScanGivesNoRecords) {
  TempDir dir;
  makeTree(dir.path(), {"a/b/", "c/"});
  ScanHooks hooks;
  hooks.beforeOpeningFolder = [&](const std::string& path) {
    if (path == dir / "a/b") throw std::bad_alloc();
  };
  RecordingJob job;
  ScanResult r = scan(settingsFor(dir.path()), job, hooks);
  EXPECT_EQ(r.outcome, ScanResult::Outcome::Ended);
  EXPECT_TRUE(r.folders.empty());
  EXPECT_EQ(r.endedBy.kind, FailureKind::OutOfResources);
  EXPECT_NE(r.endedBy.systemMessage.find("bad_alloc"), std::string::npos) << r.endedBy.systemMessage;
  // Also reported, as the last failure: the front end says that the scan ended.
  ASSERT_FALSE(job.failures.empty());
  EXPECT_EQ(job.failures.back().site, FailureSite::ScanEnded);
  EXPECT_EQ(job.failures.back().kind, FailureKind::OutOfResources);

  // The same on the job's own thread, while the folders are found.
  RecordingJob failing;
  failing.onReport = [](const ProgressReport& report) {
    if (report.phase == JobPhase::FindingFolders) throw std::bad_alloc();
  };
  r = scan(settingsFor(dir.path()), failing);
  EXPECT_EQ(r.outcome, ScanResult::Outcome::Ended);
  EXPECT_TRUE(r.folders.empty());
}

TEST(ScanPipelineTest, CancelInEachPhaseGivesNoRecords) {
  TempDir dir;
  makeTree(dir.path(), {"a/1.txt", "a/2.txt", "b/3.txt", "b/c/4.txt", "d/"});
  struct Case {
    const char* phase;
    std::function<void(RecordingJob&, ScanHooks&)> arm;
  };
  const Case cases[] = {
      {"before the start", [](RecordingJob& o, ScanHooks&) { o.cancel = true; }},
      {"while a worker lists a folder",
       [&](RecordingJob& o, ScanHooks& h) {
         h.beforeOpeningFolder = [&o, &dir](const std::string& path) {
           if (path == dir / "b") o.cancel = true;
         };
       }},
      {"while the folders are found",
       [](RecordingJob& o, ScanHooks&) {
         o.onReport = [&o](const ProgressReport& r) {
           if (r.phase == JobPhase::FindingFolders) o.cancel = true;
         };
       }},
      {"while the files are read",
       [](RecordingJob& o, ScanHooks&) {
         o.onReport = [&o](const ProgressReport& r) {
           if (r.phase == JobPhase::ReadingFiles) o.cancel = true;
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    RecordingJob job;
    ScanHooks hooks;
    c.arm(job, hooks);
    ScanResult r = scan(settingsFor(dir.path()), job, hooks);
    EXPECT_EQ(r.outcome, ScanResult::Outcome::Cancelled);
    EXPECT_TRUE(r.folders.empty());
  }
  EXPECT_EQ(scan(settingsFor(dir.path())).outcome, ScanResult::Outcome::Complete);
}

TEST(ScanPipelineTest, CancelWhileTheFoldersAreSortedGivesNoRecords) {
  TempDir dir;
  // Enough folders for the sort to ask for a cancel many times.
  std::vector<std::string> entries = {"top.txt"};
  for (int i = 0; i < 3000; ++i) entries.push_back(std::string("f").append(std::to_string(i)).append("/"));
  makeTree(dir.path(), entries);
  const ScanSettings settings = settingsFor(dir.path());

  // How often a complete scan asks, from the start of the sort to the first file read.
  RecordingJob counting;
  ScanHooks hooks;
  long atSort = -1, atFirstFile = -1;
  hooks.beforeSortingFolders = [&] { atSort = counting.cancelChecks; };
  counting.onReport = [&](const ProgressReport& r) {
    if (r.phase == JobPhase::ReadingFiles && atFirstFile < 0) atFirstFile = counting.cancelChecks;
  };
  ASSERT_EQ(scan(settings, counting, hooks).outcome, ScanResult::Outcome::Complete);
  const long asksWhileSorting = atFirstFile - atSort;
  ASSERT_GT(asksWhileSorting, 3);

  for (long ask : {0L, asksWhileSorting / 2, asksWhileSorting - 1}) {
    SCOPED_TRACE(ask);
    RecordingJob job;
    hooks.beforeSortingFolders = [&] { job.cancelAfterChecks = job.cancelChecks + ask; };
    ScanResult r = scan(settings, job, hooks);
    EXPECT_EQ(r.outcome, ScanResult::Outcome::Cancelled);
    EXPECT_TRUE(r.folders.empty());
    EXPECT_TRUE(job.reportsOf(JobPhase::ReadingFiles).empty());  // seen before a file was read
  }
}

TEST(ScanPipelineTest, ReportsArePacedByFiftyMilliseconds) {
  TempDir dir;
  makeTree(dir.path(), {"1/", "2/", "3/", "4/", "5/", "6/", "7/"});
  // The pacer starts at one reading; each folder found reads once:
  // 20, 40 (not due), 60 (due, restart), 20, 40, 60 (due) ...
  static std::chrono::steady_clock::time_point t;
  t = {};
  RecordingJob job;
  scanSnapshot(settingsFor(dir.path()), job, ProgressPacer([] { return t += std::chrono::milliseconds(20); }));
  EXPECT_EQ(folderCounts(job), (std::vector<std::uint64_t>{4, 7}));

  RecordingJob quiet;
  scanSnapshot(settingsFor(dir.path()), quiet, ProgressPacer(&test_support::stoppedClock));
  EXPECT_TRUE(quiet.pathsOf(JobPhase::FindingFolders).empty());
  EXPECT_TRUE(quiet.pathsOf(JobPhase::ReadingFiles).empty());
}

TEST(ScanPipelineTest, ExcludedItemsAreNeitherEnteredNorCounted) {
  TempDir dir;
  ScanResult r = scan(makeExcludeTree(dir));
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  // Three node_modules, two .git, two .tmp files and one path.
  EXPECT_EQ(r.excludedItems, 8u);
  EXPECT_EQ(totalsOf(r), (Totals{7, 3, 600}));
}

}  // namespace
