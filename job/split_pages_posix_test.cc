// A set of pages per subtree where only POSIX goes: folder names no other
// system takes, and a folder for the pages that is not the program's own.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "job/job_settings.h"
#include "job/snapshot_job.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::listSorted;
using test_support::makeTree;
using test_support::readFileContent;

// Runs whole snapshot jobs on a temporary tree and checks the page names in out/snap.d, the links
// in the top page and the errors the job recorded. SetUp only fills in settings, so each test has
// to build its tree, out/ included, before it calls run().
class SplitPagesPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.scan.rootFolder = dir / "root";
    settings.page.outputFile = dir / "out/snap.html";
    settings.page.title = "Set";
    // A split needs at least 4 files. The share a subtree must exceed is 3 / 10, which is 0 in
    // whole numbers, so a top-level folder with a single file already gets a page.
    settings.splitAboveFiles = 3;
    options.templatePath = std::string(LUMENFOLD_TESTDATA) + "/template.html";
    options.now = [] { return std::time_t{1589457600}; };
  }
  JobOutcome run() { return runSnapshotJob(settings, job, job, options); }

  test_support::TempDir dir;
  JobSettings settings;
  JobOptions options;
  test_support::RecordingJob job;
};

TEST_F(SplitPagesPosixTest, EveryFolderNameGetsAPageAndALinkThatReachesIt) {
  const std::vector<std::string> folders = {"say \"hi\"", "bad\xFF", "back\\slash", "a:b"};
  std::vector<std::string> items = {"out/"};
  // One file in each of the four folders makes 4, just above the limit.
  for (const std::string& folder : folders) items.push_back("root/" + folder + "/f");
  makeTree(dir.path(), items);
  ASSERT_EQ(run(), JobOutcome::Written);
  const std::vector<std::string> pages = listSorted(dir / "out/snap.d");
  ASSERT_EQ(pages.size(), folders.size());
  const std::string top = readFileContent(dir / "out/snap.html");
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(page.find_first_of("\"\\:\xFF"), std::string::npos);
    // The link names the page, percent-encoded.
    std::string link = "snap.d/";
    // Unsigned, because std::isalnum is undefined for a negative char and a byte such as 0xFF must
    // print as two hex digits.
    for (unsigned char c : page) {
      if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
        link += static_cast<char>(c);
      } else {
        // Exactly the percent sign, two digits and the terminating null.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        link += hex;
      }
    }
    // The closing quote makes the whole link match, not just its beginning.
    EXPECT_NE(top.find("\"link\":\"" + link + "\""), std::string::npos) << link;
  }
}

TEST_F(SplitPagesPosixTest, APageFolderThatIsALinkIsRefused) {
  // Five files exceed the limit, so the job gets as far as preparing the page folder.
  makeTree(dir.path(), {"root/a/1", "root/a/2", "root/a/3", "root/b/4", "root/b/5", "out/", "elsewhere/"});
  test_support::makeSymlink(dir / "elsewhere", dir / "out/snap.d");
  ASSERT_EQ(run(), JobOutcome::Failed);
  // Stops here if nothing was recorded, as front() needs an element.
  ASSERT_EQ(job.errors.size(), 1u);
  EXPECT_EQ(job.errors.front().kind, JobErrorKind::PageNotWritten);
  EXPECT_NE(job.errors.front().systemMessage.find(dir / "out/snap.d"), std::string::npos);
  EXPECT_TRUE(listSorted(dir / "elsewhere").empty());
  // The page folder is prepared before any page is written, so a refusal leaves no top page
  // either.
  EXPECT_EQ(listSorted(dir / "out"), (std::vector<std::string>{"snap.d"}));
}

}  // namespace
