// The scan's records where they need POSIX: links as themselves and
// followed, FIFOs, sockets and devices, modes that deny, the file system's
// root, a process that may start no thread, names with any bytes.
#include "snapshot/scan_records_test.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/collation.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace scan_records_test;
using test_support::makeTree;
using test_support::TempDir;

// Phase, site and kind of a failure as one line, for results made in a child process.
std::string summaryLine(JobPhase phase, FailureSite site, FailureKind kind) {
  // The enumerators go out as plain integers and each line ends with a newline, so lines can be
  // joined and the parent can build the expected text with the same function the child used.
  return "phase" + std::to_string(static_cast<int>(phase)) + " site" + std::to_string(static_cast<int>(site)) +
         " kind" + std::to_string(static_cast<int>(kind)) + "\n";
}

// Keeps the failures in the order of the vector, so a comparison with joined summary lines also
// checks their order. Paths are left out; a test that needs them adds them itself.
std::string failureSummary(const std::vector<ScanFailure>& failures) {
  std::string out;
  for (const ScanFailure& f : failures) {
    out += summaryLine(f.phase, f.site, f.kind);
  }
  return out;
}

// Scans one tree under six settings. The FIFO and the socket show the system filter, the dot names
// the hidden filter, and the link to a device shows how following changes what an item is.
TEST(SnapshotScanTest, HiddenAndSystemFilesAreCountedButOnlyListedWhenIncluded) {
  TempDir dir;
  makeTree(dir.path(), {"visible.txt", ".hidden.txt", ".hidden-folder/inside.txt"});
  test_support::makeFifo(dir / "fifo");
  test_support::makeSocket(dir / "socket");
  test_support::makeSymlink("/dev/null", dir / "device-link");

  // A link is recorded as itself, never a system item; followed, it is
  // what it leads to (here a device).
  struct Case {
    bool skipHidden;
    bool skipSystem;
    bool followLinks;
    // Must be in byte order, because the names found are sorted before they are compared.
    std::vector<std::string> rootFiles;
    // The root counts as a folder: 1 is the root alone, 2 is the root and .hidden-folder.
    std::size_t folders;
  };
  const Case cases[] = {
      {true, true, false, {"device-link", "visible.txt"}, 1},
      {false, true, false, {".hidden.txt", "device-link", "visible.txt"}, 2},
      {true, false, false, {"device-link", "fifo", "socket", "visible.txt"}, 1},
      {false, false, false, {".hidden.txt", "device-link", "fifo", "socket", "visible.txt"}, 2},
      {true, true, true, {"visible.txt"}, 1},
      {true, false, true, {"device-link", "fifo", "socket", "visible.txt"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skipHidden=" << c.skipHidden << " skipSystem=" << c.skipSystem
                                    << " followLinks=" << c.followLinks);
    // With a report due for each file, the number of reports can stand for the number of files
    // met.
    RecordingJob job;
    Scan scan = scanTree(settingsFor(dir.path(), c.skipHidden, c.skipSystem, c.followLinks), job,
                         &test_support::everyReportDueClock);
    ASSERT_TRUE(scan.folders);
    EXPECT_EQ(scan.folders->size(), c.folders);
    std::vector<std::string> names = scan.fileNames(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.rootFiles);
    // Every file met is counted, also those the filters drop.
    std::vector<ProgressReport> fileReports = job.reportsOf(JobPhase::ReadingFiles);
    // The root holds five files: visible.txt, .hidden.txt, fifo, socket and device-link. The sixth
    // is .hidden-folder/inside.txt, met only when that folder is entered, so 5 + 1 = 6 where two
    // folders are expected.
    std::size_t met = 5 + (c.folders == 2 ? 1 : 0);
    ASSERT_EQ(fileReports.size(), met);
    EXPECT_EQ(fileReports.back().count, met);
    EXPECT_TRUE(scan.failures.empty());
  }
  // With system items included the FIFO has a record, and its size is a known "0", not the empty
  // text that stands for a size that could not be read.
  Scan all = scanTree(settingsFor(dir.path(), false, false));
  EXPECT_EQ(sizeText(*all.file(dir.path(), "fifo")), "0");
}

// files/: a file, a link to it, a broken link and a link to the folder other/.
void makeLinks(const TempDir& dir) {
  makeTree(dir.path(), {"files/target.bin", "other/"});
  test_support::writeFile(dir / "files/target.bin", 777);
  // Set after the content is written, since writing would move the time again.
  test_support::setModifiedTime(dir / "files/target.bin", 1111111111);
  // The link texts are relative to files/ and their lengths matter: "target.bin" is 10 bytes,
  // "nowhere" 7 and "../other" 8, which are the sizes expected of links recorded as themselves.
  test_support::makeSymlink("target.bin", dir / "files/link.bin");
  test_support::makeSymlink("nowhere", dir / "files/broken");
  test_support::makeSymlink("../other", dir / "files/folder-link");
}

TEST(SnapshotScanTest, SizeOnDiskIsTheFilesBlocksSoASparseFileTakesLittle) {
  TempDir dir;
  // 10 * 2^30 = 10737418240 bytes. The LL is needed because the value does not fit a 32-bit int.
  test_support::writeFile(dir / "sparse.img", 10LL << 30);  // a length, no data
  test_support::writeFileContent(dir / "full.bin", std::string(70000, 'f'));
  test_support::makeSymlink("full.bin", dir / "link");
  test_support::makeFifo(dir / "fifo");
  // System items are included so that the FIFO gets a record to look up.
  Scan scan = scanTree(settingsFor(dir.path(), true, false));
  ASSERT_TRUE(scan.folders);
  for (const char* name : {"sparse.img", "full.bin", "link", "fifo"}) {
    struct stat st;
    // lstat and not stat, so that the link is compared by its own blocks and not by those of
    // full.bin.
    ASSERT_EQ(lstat((dir / name).c_str(), &st), 0) << name;
    const FileRecord* file = scan.file(dir.path(), name);
    ASSERT_TRUE(file && file->hasAllocatedSize()) << name;
    // Blocks are taken as units of 512 bytes, whatever block size the file system prefers. The
    // 70000 bytes of full.bin need at least 137 of them, or 70144 bytes.
    EXPECT_EQ(file->allocatedSize(), static_cast<std::int64_t>(st.st_blocks) * 512) << name;
  }
  EXPECT_EQ(sizeText(*scan.file(dir.path(), "sparse.img")), std::to_string(10LL << 30));
  // A bound of 1 MiB instead of zero leaves room for blocks a file system may charge to a file
  // without data.
  EXPECT_LT(scan.file(dir.path(), "sparse.img")->allocatedSize(), 1 << 20);
  EXPECT_GE(scan.file(dir.path(), "full.bin")->allocatedSize(), 70000);
}

TEST(SnapshotScanTest, LinksAreRecordedAsThemselvesByDefault) {
  TempDir dir;
  makeLinks(dir);
  // These times belong to the links. The target keeps 1111111111, so a 5 in the record can only
  // have come from the link itself.
  test_support::setModifiedTime(dir / "files/link.bin", 5);
  test_support::setModifiedTime(dir / "files/broken", 6);

  Scan scan = scanTree(settingsFor(dir.path()));
  ASSERT_TRUE(scan.folders);
  // Each link is a file with its own size (the length of what it holds) and time.
  EXPECT_EQ(scan.fileNames(dir / "files"),
            (std::vector<std::string>{"broken", "folder-link", "link.bin", "target.bin"}));
  // The target holds 777 bytes, so a size of 10 shows that the link was not followed.
  EXPECT_EQ(sizeText(*scan.file(dir / "files", "link.bin")), "10");
  EXPECT_EQ(timeText(scan.file(dir / "files", "link.bin")->modified()), "5");
  EXPECT_EQ(sizeText(*scan.file(dir / "files", "broken")), "7");
  EXPECT_EQ(timeText(scan.file(dir / "files", "broken")->modified()), "6");
  EXPECT_EQ(sizeText(*scan.file(dir / "files", "folder-link")), "8");
  EXPECT_FALSE(scan.folder(dir / "files/folder-link"));
  EXPECT_TRUE(scan.failures.empty());
}

TEST(SnapshotScanTest, FollowedFileLinksCarryTheTargetsDetailsAndBrokenLinksStayEmpty) {
  TempDir dir;
  makeLinks(dir);
  test_support::setModifiedTime(dir / "files/link.bin", 5);  // the link's own time is not used

  // The last argument turns on following links; the two before it keep hidden and system items
  // out.
  Scan scan = scanTree(settingsFor(dir.path(), true, true, true));
  ASSERT_TRUE(scan.folders);
  const FileRecord* link = scan.file(dir / "files", "link.bin");
  ASSERT_TRUE(link);
  EXPECT_EQ(sizeText(*link), "777");
  EXPECT_EQ(timeText(link->modified()), "1111111111");
  const FileRecord* broken = scan.file(dir / "files", "broken");
  ASSERT_TRUE(broken);
  // Empty text means that the size is unknown. A "0" here would pass the broken link off as an
  // empty file.
  EXPECT_EQ(sizeText(*broken), "");
  EXPECT_EQ(timeText(broken->modified()), "");
  // Other failures are allowed: depending on walk order, the link to the folder may add one of its
  // own. Only failed reads of details are counted.
  std::vector<ScanFailure> unreadable;
  for (const ScanFailure& f : scan.failures) {
    if (f.site == FailureSite::ReadDetails) unreadable.push_back(f);
  }
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].phase, JobPhase::ReadingFiles);
  EXPECT_EQ(unreadable[0].kind, FailureKind::NotFound);
  // The failure names the link, not the missing target it points to.
  EXPECT_EQ(unreadable[0].path, dir / "files/broken");
  // The link to a folder is a folder of the snapshot, unless "other" came
  // first in walk order (then the link is a file, and that is said).
  EXPECT_TRUE(scan.folder(dir / "files/folder-link") || scan.file(dir / "files", "folder-link"));
  EXPECT_TRUE(scan.folder(dir / "other"));
}

TEST(SnapshotScanTest, FilesListedButUnreadableStayWithoutSizeAndTime) {
  TempDir dir;
  // Readable but not searchable: the names can be listed, their details
  // cannot be read, as for files deleted between the listing and the reading.
  makeTree(dir.path(), {"listable/a.txt", "listable/b.txt", "plain.txt"});
  // Set after the files are made, because creating an entry changes the folder's modification
  // time.
  test_support::setModifiedTime(dir / "listable", 1400000000);
  ASSERT_EQ(chmod((dir / "listable").c_str(), 0444), 0);
  // Mode bits do not hold back root, so the scan runs in a child without privileges. Its findings
  // come back as text, which the parent compares.
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    Scan scan = scanTree(settingsFor(dir.path()));
    std::string out;
    const FolderRecord* f = scan.folder(dir / "listable");
    // Written as std::string because the returns of a lambda without a stated return type must all
    // have the same type.
    if (!f) return std::string("folder missing");
    out += timeText(f->modified()) + "\n";
    for (const auto& file : f->files) {
      out += file.name + "[" + sizeText(file) + "|" + timeText(file.modified()) + "]\n";
    }
    out += "plain[" + sizeText(*scan.file(dir.path(), "plain.txt")) + "]\n";
    // Both paths come first and the summaries after them, the order in which the expected text is
    // put together.
    for (const auto& failure : scan.failures) out += failure.path + "\n";
    return out + failureSummary(scan.failures);
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  const std::string readFileDetails =
      summaryLine(JobPhase::ReadingFiles, FailureSite::ReadDetails, FailureKind::PermissionDenied);
  // "/" binds tighter than "+", so each path is joined first, with the newline as the end of its
  // last part. The empty brackets are the unknown size and time; plain.txt shows a real size of 0.
  EXPECT_EQ(child.output, "1400000000\na.txt[|]\nb.txt[|]\nplain[0]\n" + dir / "listable/a.txt\n" +
                              dir / "listable/b.txt\n" + readFileDetails + readFileDetails);
}

TEST(SnapshotScanTest, UnreadableFolderKeepsItsTimeButHasNoFiles) {
  TempDir dir;
  makeTree(dir.path(), {"locked/secret.txt", "open/seen.txt"});
  test_support::setModifiedTime(dir / "locked", 1300000000);
  // Mode 0 denies both listing and searching. The folder's own time can still be read, as that
  // takes search permission on its parent only.
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    Scan scan = scanTree(settingsFor(dir.path()));
    std::string out;
    for (const auto& f : *scan.folders) {
      out += f.fullPath() + " " + timeText(f.modified()) + " " + std::to_string(f.files.size()) + "\n";
    }
    return out + failureSummary(scan.failures);
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  const std::string& out = child.output;
  auto summary = [](JobPhase phase) {
    return summaryLine(phase, FailureSite::OpenFolder, FailureKind::PermissionDenied);
  };
  // Looks for pieces instead of comparing the whole text, because the times of the root and of
  // open/ are not fixed by the test.
  EXPECT_NE(out.find(dir / "locked" + " 1300000000 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find(dir / "open" + " "), std::string::npos) << out;
  EXPECT_NE(out.find(" 1\n"), std::string::npos) << out;  // open/seen.txt
  // Said while the folders are found, and again when its record is made.
  EXPECT_NE(out.find(summary(JobPhase::FindingFolders) + summary(JobPhase::ReadingFiles)), std::string::npos) << out;
}

TEST(SnapshotScanTest, FileSystemRootGivesAnEmptyNameAndTheRootAsPath) {
  if (!test_support::canDropPrivileges()) GTEST_SKIP() << "needs root to change the root folder";
  TempDir dir;
  makeTree(dir.path(), {"Data/Pics/p.jpg", "top.txt"});
  // chroot changes the whole process, so it is left to a child, which must keep its privileges for
  // the call.
  test_support::ChildResult child = test_support::runInChild([&] {
    // chroot leaves the working directory where it was, possibly outside the new root, hence the
    // chdir. The special text lets the parent skip the test instead of failing it.
    if (chroot(dir.path().c_str()) != 0 || chdir("/") != 0) return std::string("no chroot");
    Scan scan = scanTree(settingsFor("/"));
    std::string out;
    for (const auto& f : *scan.folders) {
      out += "[" + f.name + "|" + f.path + "|" + f.fullPath() + "|" + std::to_string(f.files.size()) + "]";
    }
    return out;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no chroot") GTEST_SKIP() << "changing the root folder is not allowed here";
  // The root has an empty name and "/" as both path and full path. Data lies in "/" and becomes
  // "/Data", without a doubled separator. The counts are top.txt, none, and p.jpg.
  EXPECT_EQ(child.output, "[|/|/|1][Data|/|/Data|0][Pics|/Data|/Data/Pics|1]");
}

TEST(SnapshotScanTest, ScanWorksWhenNoThreadCanBeStarted) {
  TempDir dir;
  makeTree(dir.path(), {"a/2.txt", "a/1.txt", "b/c/3.txt", "d/"});
  // Shared by child and parent, so that both scans are written the same way, including the order
  // of folders and files.
  auto describe = [](const std::vector<FolderRecord>& folders) {
    std::string out;
    for (const auto& f : folders) {
      out += f.fullPath() + ":";
      for (const auto& file : f.files) out += " " + file.name;
      out += "\n";
    }
    return out;
  };
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    // One process for the user, and it exists: every new thread is refused.
    rlimit one{1, 1};
    // The limit counts the processes of a user and does not bind root, which is why the child has
    // to be unprivileged.
    if (setrlimit(RLIMIT_NPROC, &one) != 0) return std::string("no limit");
    std::string out = describe(*scanTree(settingsFor(dir.path())).folders);
    // Enough texts for the sort keys to want several threads.
    std::vector<std::string> names;
    // 7919 and 10000 share no factor, so each number from 0 to 9999 comes up once, in mixed order:
    // 0n, 7919n, 5838n, 3757n and so on. Distinct texts leave no doubt from repeated names.
    for (int i = 0; i < 10000; ++i) names.push_back(std::to_string((i * 7919) % 10000) + "n");
    // The views point into the strings of names, which must stay unchanged while they are in use.
    std::vector<std::string_view> texts(names.begin(), names.end());
    platform::CollationKeyMaker maker("");
    bool sameOrder = platform::collationOrder(texts, maker, 4) == platform::collationOrder(texts, maker, 1);
    return out + (sameOrder ? "same order" : "other order");
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no limit") GTEST_SKIP() << "the process limit cannot be set here";
  // The parent scans the same tree without the limit, so refused threads must change neither the
  // folders, the files nor their order.
  EXPECT_EQ(child.output, describe(*scanTree(settingsFor(dir.path())).folders) + "same order");
}

TEST(SnapshotScanTest, NamesWithAnyBytesSurvive) {
  TempDir dir;
  // A lone \xe9 before a dot is not valid UTF-8, and a backslash is an ordinary character in a
  // POSIX name. Only "/" and the null byte are ruled out.
  const std::vector<std::string> names = {"caf\xe9.txt", "new\nline", "quote\"star*<b>&amp;", "a\\b", "x|1|y"};
  for (const auto& n : names) test_support::writeFile(dir / n, 3);
  // The space after \xff ends the escape; without it the hex digits "de" of "der" would be read as
  // part of it.
  makeTree(dir.path(), {"fol\xff der/inner.txt"});
  Scan scan = scanTree(settingsFor(dir.path()));
  ASSERT_TRUE(scan.folders);
  std::vector<std::string> got = scan.fileNames(dir.path());
  std::vector<std::string> want = names;
  // Both lists are sorted because names is in the order written above, not in that of the scan.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  // Three bytes were written to each file, so a "3" shows that the details were read under the
  // exact name.
  for (const auto& n : names) EXPECT_EQ(sizeText(*scan.file(dir.path(), n)), "3") << n;
  EXPECT_EQ(scan.fileNames(dir / "fol\xff der"), std::vector<std::string>{"inner.txt"});
}

}  // namespace
