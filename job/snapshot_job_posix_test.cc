// The snapshot job where it needs POSIX: a broken link followed, file modes
// kept and links written through, pipes written to.
#include "job/snapshot_job_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/scoped_env.h"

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

// Names that the order and the record text find hard: case, accents,
// digits, hyphens and apostrophes that count only on ties, spaces and full
// stops in folder names, Chinese, and bytes that are not UTF-8. The page
// must stay byte for byte what it was whichever way the scan sorts them.
TEST_F(SnapshotJobTest, AwkwardNamesKeepTheirOrderAndBytes) {
  test_support::ScopedEnv env;
  env.set("LC_ALL", "en_US.UTF-8");
  std::string root = dir / "Data";
  const std::vector<std::string> folders = {"Zeta",    "alpha",       "Alpha beta", "alpha.beta", "alpha-beta",
                                            "Élan",    "elan",        "10 items",   "9 items",    "照片",
                                            "caf\xe9", "alpha/Inner", "alpha/inner"};
  const std::vector<std::string> files = {
      "b.txt",       "B.txt",       "a.txt",     "Á.txt",    "à.txt",    "file10",           "file2",
      "file1",       "File1",       "co-op",     "coop",     "o'neil",   "o\u2019neil",      "oneil",
      "\xff\xfe",    "caf\xe9.txt", "café.txt",  "Ωmega",    "_under",   " space",           ".hidden",
      "~tilde",      "数字",        "alpha/x-1", "alpha/x1", "alpha/X1", "alpha/Inner/deep", "照片/图.jpg",
      "caf\xe9/\xc3"};
  for (const std::string& f : folders) makeTree(root, {f + "/"});
  std::int64_t size = 1;
  std::int64_t time = 1589457000;
  for (const std::string& f : files) {
    writeFile(root + "/" + f, size);
    setModifiedTime(root + "/" + f, time);
    size = (size * 37 + 11) % 1000003;
    time += 61;
  }
  test_support::makeHardLink(root + "/a.txt", root + "/alpha/same as a");
  for (auto f = folders.rbegin(); f != folders.rend(); ++f) setModifiedTime(root + "/" + *f, time += 59);
  setModifiedTime(root, time + 1);
  writeFileContent(dir / "t.html", "<head>[DIR DATA]</head>");
  options.templatePath = dir / "t.html";
  settings.scan.rootFolder = root;
  settings.scan.includeHidden = true;

  ASSERT_EQ(run(), JobOutcome::Written);
  std::string page = readFileContent(settings.page.outputFile);
  for (std::size_t at; (at = page.find(root)) != std::string::npos;) page.replace(at, root.size(), "ROOT");
  EXPECT_EQ(page,
            "\xEF\xBB\xBF"
            "<head>D.p([\"ROOT*0*1589459537\",\" space*37085*1589458159\",\"_under*1002*1589458098\","
            "\".hidden*372153*1589458220\",\"~tilde*769633*1589458281\",\"a.txt*1787*1589457122\","
            "\"Á.txt*66130*1589457183\",\"à.txt*446815*1589457244\",\"b.txt*1*1589457000\","
            "\"B.txt*48*1589457061\",\"café.txt*163624*1589457976\","
            "\"caf\uFFFD.txt*761181*1589457915\",\"coop*202123*1589457610\","
            "\"co-op*383842*1589457549\",\"file1*467776*1589457427\",\"File1*307672*1589457488\","
            "\"file10*532118*1589457305\",\"file2*688320*1589457366\",\"oneil*121082*1589457793\","
            "\"o'neil*478541*1589457671\",\"o’neil*705977*1589457732\",\"Ωmega*54081*1589458037\","
            "\"数字*476348*1589458342\",\"\uFFFD\uFFFD*480033*1589457854\","
            "7517372,\"1*2*3*6*7*8*9*10*11*12*13\"])\n"
            "D.p([\"ROOT/10 items*0*1589459123\",0,\"\"])\n"
            "D.p([\"ROOT/9 items*0*1589459064\",0,\"\"])\n"
            "D.p([\"ROOT/alpha*0*1589459477\",\"same as a*1787*1589457122\",\"x1*118874*1589458464\","
            "\"x-1*624836*1589458403\",\"X1*398337*1589458525\",1143834,\"4*5\"])\n"
            "D.p([\"ROOT/alpha/inner*0*1589458828\",0,\"\"])\n"
            "D.p([\"ROOT/alpha/Inner*0*1589458887\",\"deep*738438*1589458586\",738438,\"\"])\n"
            "D.p([\"ROOT/Alpha beta*0*1589459418\",0,\"\"])\n"
            "D.p([\"ROOT/alpha.beta*0*1589459359\",0,\"\"])\n"
            "D.p([\"ROOT/alpha-beta*0*1589459300\",0,\"\"])\n"
            "D.p([\"ROOT/caf\uFFFD*0*1589458946\",\"\uFFFD*919010*1589458708\",919010,\"\"])\n"
            "D.p([\"ROOT/elan*0*1589459182\",0,\"\"])\n"
            "D.p([\"ROOT/Élan*0*1589459241\",0,\"\"])\n"
            "D.p([\"ROOT/Zeta*0*1589459536\",0,\"\"])\n"
            "D.p([\"ROOT/照片*0*1589459005\",\"图.jpg*322136*1589458647\",322136,\"\"])\n"
            "</head><script type=\"application/json\" id=\"read_failures_data\">{\"unlistedFolders\":[],"
            "\"unreadableFiles\":0,\"excludedItems\":0,\"excludePatterns\":[],\"otherDeviceFolders\":[]}</script>\n"
            "<script type=\"application/json\" id=\"size_data\">{\"unit\":4096,\"onDiskDense\":["
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
            "\"shared\":[[2,0,4,3,0]],\"sameFolder\":[]}</script>\n");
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
