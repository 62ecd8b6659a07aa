// A snapshot written as a set of pages per subtree: what each page holds,
// how they link, and what a later run leaves of an earlier set.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "job/job_settings.h"
#include "job/snapshot_job.h"
#include "job/subtree_page_names.h"
#include "platform/paths.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::listSorted;
using test_support::makeTree;
using test_support::readFileContent;
using test_support::writeFile;

bool holds(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

// The record of a folder: its line from the folder's path on.
std::string recordOf(const std::string& page, const std::string& path) {
  const std::size_t at = page.find("D.p([\"" + path + "*0*");
  return at == std::string::npos ? "" : page.substr(at, page.find('\n', at) - at);
}

// A job that also keeps the summary it ends with.
struct SummarisedJob : test_support::RecordingJob {
  void notifyWritten(const JobSummary& written) override { summary = written; }
  JobSummary summary;
};

class SplitPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 12 files: big/ holds 8 (its own 5 and deep/'s 3), small/ 1, other/ 2.
    makeTree(dir.path(), {"root/a.txt", "root/big/b1", "root/big/b2", "root/big/b3", "root/big/b4", "root/big/b5",
                          "root/big/deep/d1", "root/big/deep/d2", "root/big/deep/d3", "root/small/s1", "root/other/o1",
                          "root/other/o2", "out/"});
    writeFile(dir / "root/big/b1", 1000);
    writeFile(dir / "root/big/deep/d1", 300);
    writeFile(dir / "root/a.txt", 7);
    settings.scan.rootFolder = dir / "root";
    settings.page.outputFile = dir / "out/snap.html";
    settings.page.title = "快照 " + settings.scan.rootFolder;
    options.templatePath = std::string(LUMENFOLD_TESTDATA) + "/template.html";
    options.now = [] { return std::time_t{1589457600}; };
  }

  JobOutcome run(std::uint64_t splitAbove) {
    JobSettings s = settings;
    s.splitAboveFiles = splitAbove;
    return runSnapshotJob(s, job, job, options);
  }

  std::string root() const { return platform::slashSeparated(settings.scan.rootFolder); }

  test_support::TempDir dir;
  JobSettings settings;
  JobOptions options;
  SummarisedJob job;
};

TEST_F(SplitPagesTest, TopPageLinksEachLargeSubtreeAndKeepsTheRest) {
  // 12 files above 10: a subtree of more than 1 file gets a page (big,
  // other); small's single file stays on the top page.
  ASSERT_EQ(run(10), JobOutcome::Written) << (job.errors.empty() ? "" : job.errors.front().systemMessage);
  EXPECT_EQ(listSorted(dir / "out"), (std::vector<std::string>{"snap.d", "snap.html"}));
  EXPECT_EQ(listSorted(dir / "out/snap.d"), (std::vector<std::string>{"big.html", "other.html"}));

  const std::string top = readFileContent(dir / "out/snap.html");
  // The header counts the whole snapshot.
  EXPECT_TRUE(holds(top, "var numFiles = 12;"));
  EXPECT_TRUE(holds(top, "var numDirs = 5;"));
  EXPECT_TRUE(holds(top, "var totalSize = 1307;"));
  // Folders down to the split points: big and other stand without content,
  // deep is not on the page, small keeps its file.
  EXPECT_TRUE(holds(recordOf(top, root()), "\",\"a.txt*7*"));
  EXPECT_TRUE(recordOf(top, root()).ends_with(",7,\"1*2*3\"])"));
  EXPECT_TRUE(recordOf(top, root() + "/big").ends_with(",0,\"\"])"));
  EXPECT_TRUE(recordOf(top, root() + "/other").ends_with(",0,\"\"])"));
  EXPECT_TRUE(holds(recordOf(top, root() + "/small"), "\"s1*0*"));
  EXPECT_EQ(recordOf(top, root() + "/big/deep"), "");
  EXPECT_FALSE(holds(top, "b1*"));
  // Folder IDs are the top page's own: root 0, big 1, other 2, small 3.
  EXPECT_TRUE(holds(top,
                    "<script type=\"application/json\" id=\"split_data\">{\"subtrees\":["
                    "{\"folder\":1,\"link\":\"snap.d/big.html\",\"folders\":2,\"files\":8,\"bytes\":1300,"));
  EXPECT_TRUE(holds(top, "{\"folder\":2,\"link\":\"snap.d/other.html\",\"folders\":1,\"files\":2,\"bytes\":0,"));

  // A subtree page is the snapshot of its folder, linked back to the top page.
  const std::string big = readFileContent(dir / "out/snap.d/big.html");
  EXPECT_TRUE(holds(big, "<title>快照 " + settings.scan.rootFolder + platform::kPathSeparator + "big</title>"));
  EXPECT_TRUE(holds(big, "var sourceRoot = \"" + root() + "/big\";"));
  EXPECT_TRUE(holds(big, "var numFiles = 8;"));
  EXPECT_TRUE(holds(big, "var numDirs = 2;"));
  EXPECT_TRUE(holds(big, "var totalSize = 1300;"));
  EXPECT_TRUE(big.find("D.p([\"" + root() + "/big*0*") < big.find("D.p([\"" + root() + "/big/deep*0*"));
  EXPECT_TRUE(recordOf(big, root() + "/big").ends_with(",1000,\"1\"])"));
  EXPECT_TRUE(holds(big, "id=\"split_data\">{\"top\":\"../snap.html\"}</script>"));
  EXPECT_FALSE(holds(big, "s1*"));

  // The front end hears of one job: every page's writing with the whole totals.
  std::size_t writing = 0;
  for (const ProgressReport& report : job.reports) {
    if (report.phase != JobPhase::WritingPage) continue;
    ++writing;
    EXPECT_EQ(report.count, 12u);
    EXPECT_EQ(report.folders, 5u);
    EXPECT_EQ(report.bytes, 1307u);
  }
  EXPECT_EQ(writing, 3u);
  EXPECT_EQ(job.summary.pageFile, dir / "out/snap.html");
  EXPECT_EQ(job.summary.subtreePages, 2u);
  EXPECT_EQ(job.summary.subtreePageFolder, dir / "out/snap.d");
  EXPECT_EQ(job.summary.files, 12u);
}

TEST_F(SplitPagesTest, SnapshotsOfNoMoreFilesThanTheLimitStayOnePage) {
  for (std::uint64_t limit : {12u, 0u}) {
    SCOPED_TRACE(limit);
    ASSERT_EQ(run(limit), JobOutcome::Written);
    EXPECT_EQ(listSorted(dir / "out"), (std::vector<std::string>{"snap.html"}));
    const std::string page = readFileContent(dir / "out/snap.html");
    EXPECT_FALSE(holds(page, "split_data"));
    EXPECT_TRUE(holds(page, "d1*300*"));
    EXPECT_EQ(job.summary.subtreePages, 0u);
  }
}

TEST_F(SplitPagesTest, PagesALaterRunNoLongerWritesAreRemoved) {
  ASSERT_EQ(run(10), JobOutcome::Written);
  test_support::writeFileContent(dir / "out/snap.d/notes.txt", "mine");
  // other/ is gone from the tree: its page goes.
  std::filesystem::remove_all(dir / "root/other");
  makeTree(dir.path(), {"root/big/b6", "root/big/b7"});
  ASSERT_EQ(run(10), JobOutcome::Written);
  EXPECT_EQ(listSorted(dir / "out/snap.d"), (std::vector<std::string>{"big.html", "notes.txt"}));
  // No split at all: the pages go, the folder stays for what else it holds.
  ASSERT_EQ(run(100), JobOutcome::Written);
  EXPECT_EQ(listSorted(dir / "out/snap.d"), (std::vector<std::string>{"notes.txt"}));
  std::filesystem::remove(dir / "out/snap.d/notes.txt");
  ASSERT_EQ(run(10), JobOutcome::Written);
  ASSERT_EQ(run(100), JobOutcome::Written);
  EXPECT_EQ(listSorted(dir / "out"), (std::vector<std::string>{"snap.html"}));
}

TEST_F(SplitPagesTest, RelativeLinkRootsReachTheFilesFromTheDeeperPages) {
  struct Case {
    std::string linkRoot;
    std::string subtreeRoot;
  };
  const std::vector<Case> cases = {
      {"files/", "../files/big/"},
      {"https://example.com/a b/", "https://example.com/a b/big/"},
      {"/srv/share/", "/srv/share/big/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linkRoot);
    settings.page.linkFiles = true;
    settings.page.linkRoot = c.linkRoot;
    ASSERT_EQ(run(10), JobOutcome::Written);
    EXPECT_TRUE(holds(readFileContent(dir / "out/snap.d/big.html"), "var linkRoot = \"" + c.subtreeRoot + "\";"));
  }
}

}  // namespace
