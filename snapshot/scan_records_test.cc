// The scan's records on every system: names, parents and times of folders
// and files in collation order, times before 1970 and past 32 bits,
// progress, a missing root, cancel. What needs POSIX (links, special files,
// modes, limits, any bytes in a name) is in scan_records_posix_test.cc.
#include "snapshot/scan_records_test.h"

#include <gtest/gtest.h>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace scan_records_test;
using test_support::makeTree;
using test_support::TempDir;

// Builds small real trees in a temporary directory, runs the scan over them and compares the
// records with literal expectations. Tests that go through scanTree get an empty optional unless
// the scan completed, so they check scan.folders before looking anything up. The missing-root test
// calls scanSnapshot itself, since scanTree does not pass on the outcome or its failure. The
// progress and cancel tests hand in their own RecordingJob and a different clock, because they
// depend on particular reports arriving.
TEST(SnapshotScanTest, EmptyRootGivesOneRecordWithItsNameParentAndTime) {
  TempDir dir;
  makeTree(dir.path(), {"root/"});
  // The fraction is one nanosecond short of the next second, so a scan that rounded would store
  // 1234567891 and fail below.
  test_support::setModifiedTime(dir / "root", 1234567890, 999999999);
  Scan scan = scanTree(settingsFor(dir / "root"));
  ASSERT_TRUE(scan.folders);
  ASSERT_EQ(scan.folders->size(), 1u);
  const FolderRecord& root = scan.folders->front();
  EXPECT_EQ(root.name, "root");
  EXPECT_EQ(root.path, dir.path());
  EXPECT_EQ(root.fullPath(), dir / "root");
  EXPECT_EQ(timeText(root.modified()), "1234567890");
  EXPECT_TRUE(root.files.empty());
  EXPECT_TRUE(scan.failures.empty());
}

TEST(SnapshotScanTest, FoldersAndFilesInCollationOrderWithSizesAndTimes) {
  TempDir dir;
  // A trailing slash makes a folder, the other entries files. The files are listed in the reverse
  // of the order expected below, so creation order cannot pass for sorting.
  makeTree(dir.path(), {"a/b/", "a b/", "a.b/", "ab/", "a-b/", "B.txt", "ab.txt", "a1.txt", "a.txt"});
  // The size is above 4294967296, so a 32-bit size field would show 705032704. The time is set
  // after the write, which would otherwise replace it.
  test_support::writeFile(dir / "a1.txt", 5000000000LL);
  test_support::setModifiedTime(dir / "a1.txt", 1600000000, 750000000);
  Scan scan = scanTree(settingsFor(dir.path()));
  ASSERT_TRUE(scan.folders);
  // A folder is followed by its own subtree before its next sibling: "a/b" precedes "a b",
  // although a space sorts before a slash in a plain comparison of paths. "a-b" comes last, where
  // byte order would put it ahead of "a.b" and "ab".
  EXPECT_EQ(fullPaths(*scan.folders),
            (std::vector<std::string>{dir.path(), dir / "a", dir / "a/b", dir / "a b", dir / "a.b", dir / "ab",
                                      dir / "a-b"}));
  // Byte order would put "B.txt" first, as capitals precede small letters there.
  EXPECT_EQ(scan.fileNames(dir.path()), (std::vector<std::string>{"a.txt", "a1.txt", "ab.txt", "B.txt"}));
  const FileRecord* big = scan.file(dir.path(), "a1.txt");
  ASSERT_TRUE(big);
  EXPECT_EQ(sizeText(*big), "5000000000");
  EXPECT_EQ(timeText(big->modified()), "1600000000");
  // An empty file has the size 0, which differs from the empty text sizeText gives for a size that
  // is absent.
  EXPECT_EQ(sizeText(*scan.file(dir.path(), "a.txt")), "0");
  // Each record knows its parent by path.
  EXPECT_EQ(scan.folder(dir / "a/b")->path, dir / "a");
  EXPECT_EQ(scan.folder(dir / "a/b")->name, "b");
}

TEST(SnapshotScanTest, FilesWithSeveralNamesKeepOneIdentityAndEveryFileItsSizeOnDisk) {
  TempDir dir;
  makeTree(dir.path(), {"a/", "b/deep/"});
  test_support::writeFileContent(dir / "a/x.txt", std::string(5000, 'x'));
  test_support::makeHardLink(dir / "a/x.txt", dir / "a/x2.txt");           // in the same folder
  test_support::makeHardLink(dir / "a/x.txt", dir / "b/deep/x3.txt");      // in another subtree
  test_support::writeFileContent(dir / "a/one.txt", "one");
  Scan scan = scanTree(settingsFor(dir.path()));
  ASSERT_TRUE(scan.folders);
  EXPECT_TRUE(scan.failures.empty());
  const FolderRecord* a = scan.folder(dir / "a");
  const FolderRecord* deep = scan.folder(dir / "b/deep");
  ASSERT_TRUE(a && deep);
  // The positions checked below index this list, so the test stops here if the names or their
  // order differ.
  ASSERT_EQ(scan.fileNames(dir / "a"), (std::vector<std::string>{"one.txt", "x.txt", "x2.txt"}));
  // Only the names of the shared file carry an identity, by their positions.
  ASSERT_EQ(a->sharedFiles.size(), 2u);
  ASSERT_EQ(deep->sharedFiles.size(), 1u);
  // one.txt takes position 0 but has a single link and so no entry; x.txt and x2.txt follow at 1
  // and 2.
  EXPECT_EQ(a->sharedFiles[0].filePosition, 1u);
  EXPECT_EQ(a->sharedFiles[1].filePosition, 2u);
  EXPECT_EQ(deep->sharedFiles[0].filePosition, 0u);
  for (const SharedFileIdentity& shared : {a->sharedFiles[0], a->sharedFiles[1], deep->sharedFiles[0]}) {
    // The count is that of the whole file system: 3 even in folder "a", which holds only two of
    // the names.
    EXPECT_EQ(shared.linkCount, 3u);
    EXPECT_EQ(shared.device, a->sharedFiles[0].device);
    EXPECT_EQ(shared.inode, a->sharedFiles[0].inode);
  }
  // Whole blocks on disk (a tiny file may live in its folder's entry and take none).
  for (const char* name : {"x.txt", "x2.txt", "one.txt"}) {
    const FileRecord* file = scan.file(dir / "a", name);
    ASSERT_TRUE(file->hasAllocatedSize()) << name;
    EXPECT_EQ(file->allocatedSize() % 512, 0) << name;
  }
  // With the multiple of 512 required above, the least value that passes is 5120, ten blocks.
  EXPECT_GE(scan.file(dir / "a", "x.txt")->allocatedSize(), 5000);
  EXPECT_EQ(scan.file(dir / "a", "x.txt")->allocatedSize(), scan.file(dir / "b/deep", "x3.txt")->allocatedSize());
}

TEST(SnapshotScanTest, TimesBeforeTheEpochAndBeyondThirtyTwoBits) {
  TempDir dir;
  struct Case {
    const char* name;
    std::int64_t sec;
    long nsec;
    const char* text;
  };
  // The nanoseconds count forward from the second, so -1 with 500000000 is half a second before
  // the epoch. Its "0" shows that the fraction is cut towards zero; rounding down would give "-1".
  // The last value passes 2147483647, the limit of a signed 32-bit time.
  const Case cases[] = {
      {"epoch", 0, 0, "0"},
      {"second-before", -1, 0, "-1"},
      {"half-second-before", -1, 500000000, "0"},
      {"fraction-after", 1, 999999999, "1"},
      {"after-2038", 4102444800LL, 0, "4102444800"},  // beyond 32 bits (common file systems store it)
  };
  for (const Case& c : cases) {
    test_support::writeFile(dir / c.name);
    test_support::setModifiedTime(dir / c.name, c.sec, c.nsec);
  }
  makeTree(dir.path(), {"old-folder/"});
  // Set once the folder exists and with nothing created in it afterwards, since a new entry would
  // change its time. Folders must cut the fraction as files do.
  test_support::setModifiedTime(dir / "old-folder", -1, 500000000);
  Scan scan = scanTree(settingsFor(dir.path()));
  ASSERT_TRUE(scan.folders);
  for (const Case& c : cases) {
    const FileRecord* f = scan.file(dir.path(), c.name);
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(timeText(f->modified()), c.text) << c.name;
  }
  EXPECT_EQ(timeText(scan.folder(dir / "old-folder")->modified()), "0");
}

// Files are counted as met, those the filters drop included; the bytes are
// those of the files kept so far.
TEST(SnapshotScanTest, ProgressForFoldersAndFiles) {
  TempDir dir;
  makeTree(dir.path(), {"sub/"});
  test_support::writeFile(dir / "y.txt", 5);
  test_support::writeFile(dir / "sub/x.txt", 7);
  test_support::writeFile(dir / "sub/.hidden", 100);
  test_support::makeHidden(dir / "sub/.hidden");
  test_support::writeFile(dir / "sub/z.txt", 11);
  RecordingJob job;
  // settingsFor skips hidden items by default, which is what drops .hidden from the records here.
  Scan scan = scanTree(settingsFor(dir.path()), job, &test_support::everyReportDueClock);
  ASSERT_TRUE(scan.folders);
  std::vector<std::string> reports;
  for (const auto& r : job.reports) {
    // The phase is written as its number, so the expected text depends on the values of JobPhase.
    std::string line = std::to_string(static_cast<int>(r.phase)) + " " + std::to_string(r.count) + " " + r.path;
    if (r.phase == JobPhase::ReadingFiles) line.append(" ").append(std::to_string(r.bytes));
    reports.push_back(line);
  }
  // The folder count of 2 is the root and "sub". Bytes run 5 for y.txt, still 5 after the dropped
  // .hidden with its 100, then 5 + 7 = 12 and 12 + 11 = 23. The byte count sits inside the last
  // path piece, as in "y.txt 5", because the line ends with path, space, bytes.
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "0 2 " + dir / "sub",
                         "1 1 " + dir / "y.txt 5",
                         "1 2 " + dir / "sub/.hidden 5",
                         "1 3 " + dir / "sub/x.txt 12",
                         "1 4 " + dir / "sub/z.txt 23",
                     }));
}

TEST(SnapshotScanTest, RootThatCannotBeListedGivesNoRecords) {
  TempDir dir;
  RecordingJob job;
  ScanResult result = scanSnapshot(settingsFor(dir / "missing"), job);
  EXPECT_EQ(result.outcome, ScanResult::Outcome::RootUnreadable);
  EXPECT_EQ(result.failure.kind, FailureKind::NotFound);
  EXPECT_FALSE(result.failure.systemMessage.empty());
  EXPECT_TRUE(result.folders.empty());
}

TEST(SnapshotScanTest, CancelGivesNoResult) {
  TempDir dir;
  makeTree(dir.path(), {"a/1.txt", "a/2.txt", "b/3.txt", "c/"});

  // While the folders are walked.
  RecordingJob walking;
  // The callback sets the flag on the job that is running it, during the scan, so cancelling
  // happens at a known point without a second thread.
  walking.onReport = [&](const ProgressReport& r) {
    if (r.phase == JobPhase::FindingFolders) walking.cancel = true;
  };
  EXPECT_FALSE(scanTree(settingsFor(dir.path()), walking, &test_support::everyReportDueClock).folders);

  // While the files are read.
  RecordingJob reading;
  // Waiting for this phase lets the folder walk finish first, so the cancel falls into the reading
  // of files.
  reading.onReport = [&](const ProgressReport& r) {
    if (r.phase == JobPhase::ReadingFiles) reading.cancel = true;
  };
  Scan scan = scanTree(settingsFor(dir.path()), reading, &test_support::everyReportDueClock);
  EXPECT_FALSE(scan.folders);
  EXPECT_EQ(reading.reports.back().phase, JobPhase::ReadingFiles);
  // The tree has three files, yet the last report is for the first: after the cancel no further
  // file was reported.
  EXPECT_EQ(reading.reports.back().count, 1u);

  // Nothing cancelled: a result.
  EXPECT_TRUE(scanTree(settingsFor(dir.path())).folders);
}

}  // namespace
