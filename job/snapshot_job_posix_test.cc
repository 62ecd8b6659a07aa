// The snapshot job where it needs POSIX: a broken link followed, file modes
// kept and links written through, pipes written to.
#include "job/snapshot_job_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace snapshot_job_test;
using test_support::readFileContent;
using test_support::setModifiedTime;
using test_support::writeFile;
using test_support::writeFileContent;

bool isLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST_F(SnapshotJobTest, WorkedExampleByteForByte) {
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
  setModifiedTime(root + "/A b", 1589457000);
  setModifiedTime(root + "/Pics", 1589457300);
  setModifiedTime(root, 1589457600);
  writeFileContent(dir / "t.html", "<head>[DIR DATA]</head>");
  options.templatePath = dir / "t.html";
  settings.scan.rootFolder = root;
  settings.scan.followLinks = true;

  ASSERT_EQ(run(), JobOutcome::Written);
  EXPECT_EQ(readFileContent(settings.page.outputFile),
            "\xEF\xBB\xBF<head>"
            "D.p([\"" + root + "*0*1589457600\",\"readme.txt*1200*1589457000\","
            "\"x&amp;y.txt*5*1589457300\",1205,\"1*2\"])\n"
            "D.p([\"" + root + "/A b*0*1589457000\",0,\"\"])\n"
            "D.p([\"" + root + "/Pics*0*1589457300\",\"a.jpg*2048*1614587415\",\"b.jpg**\",2048,\"\"])\n"
            "</head>"
            // Without "</body>" the notes on what is missing come last.
            "<script type=\"application/json\" id=\"read_failures_data\">{\"unlistedFolders\":[],"
            "\"unreadableFiles\":1,\"excludedItems\":0,\"excludePatterns\":[],\"otherDeviceFolders\":[]}</script>\n"
            // The files hold no data, so none takes a block: one size on disk per file is shortest.
            "<script type=\"application/json\" id=\"size_data\">{\"unit\":4096,\"onDiskDense\":[0,0,0,0],"
            "\"shared\":[],\"sameFolder\":[]}</script>\n");
  EXPECT_TRUE(job.errors.empty());
  EXPECT_EQ(job.unreadItems, 1u);
  ASSERT_EQ(job.failures.size(), 1u);  // the scan reports b.jpg, the page keeps it empty
  EXPECT_EQ(job.failures[0].path, root + "/Pics/b.jpg");
}

TEST_F(SnapshotJobTest, FileModes) {
  mode_t old = umask(027);
  ASSERT_EQ(run(), JobOutcome::Written);
  struct stat st {};
  stat(settings.page.outputFile.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // a new page: 0666 less the umask

  chmod(settings.page.outputFile.c_str(), 0604);
  ASSERT_EQ(run(), JobOutcome::Written);
  stat(settings.page.outputFile.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0604u);  // a replaced page keeps its mode
  umask(old);

  // A page behind a symbolic link is replaced where the link points.
  std::string link = dir / "out/link.html";
  test_support::makeSymlink(settings.page.outputFile, link);
  writeFileContent(settings.page.outputFile, "old");
  ASSERT_EQ(runTo(link), JobOutcome::Written);
  EXPECT_TRUE(isLink(link));
  EXPECT_TRUE(readFileContent(settings.page.outputFile).starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));

  // A link whose target does not exist yet: the page is made where it points.
  std::string dangling = dir / "out/dangling.html";
  test_support::makeSymlink("new.html", dangling);
  ASSERT_EQ(runTo(dangling), JobOutcome::Written);
  EXPECT_TRUE(isLink(dangling));
  EXPECT_TRUE(readFileContent(dir / "out/new.html").starts_with("\xEF\xBB\xBF<!DOCTYPE html>"));
}

TEST_F(SnapshotJobTest, PipesAreWrittenNotReplaced) {
  // A pipe with a reader already waiting: the small page fits its buffer.
  std::string pipe = dir / "out/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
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

}  // namespace
