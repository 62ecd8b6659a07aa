/*
 * Runs whole scans over small trees built in temporary folders and checks the records, progress
 * texts and diagnostic lines that come out. Most tests build a tree, fix the times they care
 * about, call ScanTree and look records up through Scan. Cases that depend on permissions, process
 * limits or a changed root run in a child, which sends its findings back as one string for the
 * parent to compare.
 */
#include "snapshot/get_content.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/collation.h"
#include "snapshot/diagnostics.h"
#include "tests/support/fake_worker.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using test_support::FakeWorker;
using test_support::MakeTree;
using test_support::TempDir;

// What a scan left behind, with lookups by full path. The lookups dereference folders, so it must
// hold a value first, and the pointers they return point into this object and last no longer than
// it does.
struct Scan {
  std::optional<std::vector<SnappedFolder>> folders;
  std::vector<std::string> lines;

  const SnappedFolder* Folder(const std::string& fullPath) const {
    for (const auto& f : *folders) {
      if (f.GetFullPath() == fullPath) return &f;
    }
    return nullptr;
  }
  // An unknown folder gives an empty list, the same as a folder without files; use Folder where
  // the difference matters.
  std::vector<std::string> FileNames(const std::string& fullPath) const {
    std::vector<std::string> names;
    if (const SnappedFolder* f = Folder(fullPath)) {
      for (const auto& file : f->Files) names.push_back(file.Name);
    }
    return names;
  }
  const SnappedFile* File(const std::string& folder, const std::string& name) const {
    if (const SnappedFolder* f = Folder(folder)) {
      for (const auto& file : f->Files) {
        if (file.Name == name) return &file;
      }
    }
    return nullptr;
  }
};

SnapSettings Settings(const std::string& root, bool skipHidden = true, bool skipSystem = true,
                      bool followLinks = false) {
  SnapSettings s;
  s.rootFolder = root;
  s.skipHiddenItems = skipHidden;
  s.skipSystemItems = skipSystem;
  s.followLinks = followLinks;
  return s;
}

// Only a complete scan fills folders, so an empty optional covers cancel, an unreadable root and
// an early end alike. A test that must tell them apart calls GetContent itself. The capture is set
// up before the scan so that its lines are collected.
Scan ScanTree(const SnapSettings& settings, FakeWorker& worker,
         Stopwatch::NowFunction clock = &test_support::StoppedClock) {
  DiagnosticCapture capture;
  Scan scan;
  ScanResult result = GetContent(settings, worker, Stopwatch(clock));
  if (result.outcome == ScanResult::Outcome::Complete) scan.folders = std::move(result.folders);
  scan.lines = capture.Lines();
  return scan;
}

Scan ScanTree(const SnapSettings& settings) {
  FakeWorker worker;
  return ScanTree(settings, worker);
}

std::vector<std::string> FullPaths(const std::vector<SnappedFolder>& folders) {
  std::vector<std::string> paths;
  for (const auto& f : folders) paths.push_back(f.GetFullPath());
  return paths;
}

TEST(GetContentTest, EmptyRootGivesOneRecordWithItsNameParentAndTime) {
  TempDir dir;
  MakeTree(dir.path(), {"root/"});
  // With 999999999 nanoseconds on top, rounding would give 1234567891; the expected 1234567890
  // shows that the fraction is dropped.
  test_support::SetModifiedTime(dir / "root", 1234567890, 999999999);
  Scan scan = ScanTree(Settings(dir / "root"));
  ASSERT_TRUE(scan.folders);
  ASSERT_EQ(scan.folders->size(), 1u);
  const SnappedFolder& root = scan.folders->front();
  EXPECT_EQ(root.Name, "root");
  EXPECT_EQ(root.Path, dir.path());
  EXPECT_EQ(root.GetFullPath(), dir / "root");
  EXPECT_EQ(root.GetProp(kModifiedKey), "1234567890");
  EXPECT_TRUE(root.Files.empty());
  EXPECT_TRUE(scan.lines.empty());
}

TEST(GetContentTest, FoldersAndFilesInCollationOrderWithSizesAndTimes) {
  TempDir dir;
  MakeTree(dir.path(), {"a/b/", "a b/", "a.b/", "ab/", "a-b/", "B.txt", "ab.txt", "a1.txt", "a.txt"});
  // 5000000000 is more than 32 bits can hold (at most 4294967295), so a size narrowed on its way
  // to the text would show.
  test_support::WriteFile(dir / "a1.txt", 5000000000LL);
  test_support::SetModifiedTime(dir / "a1.txt", 1600000000, 750000000);
  Scan scan = ScanTree(Settings(dir.path()));
  ASSERT_TRUE(scan.folders);
  // A subfolder follows its parent at once: a/b comes before "a b" and a.b, though in plain byte
  // order both the space and the full stop sort before the slash.
  EXPECT_EQ(FullPaths(*scan.folders),
            (std::vector<std::string>{dir.path(), dir / "a", dir / "a/b", dir / "a b", dir / "a.b", dir / "ab",
                                      dir / "a-b"}));
  // Byte order would put B.txt first; collation compares base letters, so it comes after ab.txt.
  EXPECT_EQ(scan.FileNames(dir.path()), (std::vector<std::string>{"a.txt", "a1.txt", "ab.txt", "B.txt"}));
  const SnappedFile* big = scan.File(dir.path(), "a1.txt");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->GetProp(kSizeKey), "5000000000");
  EXPECT_EQ(big->GetProp(kModifiedKey), "1600000000");
  EXPECT_EQ(scan.File(dir.path(), "a.txt")->GetProp(kSizeKey), "0");
  // Each record knows its parent by path.
  EXPECT_EQ(scan.Folder(dir / "a/b")->Path, dir / "a");
  EXPECT_EQ(scan.Folder(dir / "a/b")->Name, "b");
}

// Times are cut towards zero, not rounded down. Second -1 plus 500000000 nanoseconds is half a
// second before the epoch, -0.5, and becomes 0, where rounding down would give -1. A whole -1
// stays -1, and 1.999999999 becomes 1.
TEST(GetContentTest, TimesBeforeTheEpochAndBeyondThirtyTwoBits) {
  TempDir dir;
  struct Case {
    const char* name;
    std::int64_t sec;
    long nsec;
    const char* text;
  };
  const Case cases[] = {
      {"epoch", 0, 0, "0"},
      {"second-before", -1, 0, "-1"},
      {"half-second-before", -1, 500000000, "0"},
      {"fraction-after", 1, 999999999, "1"},
      {"after-2038", 4102444800LL, 0, "4102444800"},  // beyond 32 bits (common file systems store it)
  };
  for (const Case& c : cases) {
    test_support::WriteFile(dir / c.name);
    test_support::SetModifiedTime(dir / c.name, c.sec, c.nsec);
  }
  MakeTree(dir.path(), {"old-folder/"});
  // Folder times must follow the same rule as file times, so the -0.5 case is repeated on a
  // folder.
  test_support::SetModifiedTime(dir / "old-folder", -1, 500000000);
  Scan scan = ScanTree(Settings(dir.path()));
  ASSERT_TRUE(scan.folders);
  for (const Case& c : cases) {
    const SnappedFile* f = scan.File(dir.path(), c.name);
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(f->GetProp(kModifiedKey), c.text) << c.name;
  }
  EXPECT_EQ(scan.Folder(dir / "old-folder")->GetProp(kModifiedKey), "0");
}

TEST(GetContentTest, HiddenAndSystemFilesAreCountedButOnlyListedWhenIncluded) {
  TempDir dir;
  MakeTree(dir.path(), {"visible.txt", ".hidden.txt", ".hidden-folder/inside.txt"});
  test_support::MakeFifo(dir / "fifo");
  test_support::MakeSocket(dir / "socket");
  test_support::MakeSymlink("/dev/null", dir / "device-link");

  // A link is recorded as itself, never a system item; followed, it is
  // what it leads to (here a device).
  struct Case {
    bool skipHidden;
    bool skipSystem;
    bool followLinks;
    std::vector<std::string> rootFiles;
    std::size_t folders;
  };
  // The folder count is 2 when .hidden-folder is let in and 1 otherwise. The rows with skipSystem
  // on differ over device-link: unfollowed it stays in the list, followed it counts as the device
  // behind it and is dropped along with fifo and socket.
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
    FakeWorker worker;
    Scan scan = ScanTree(Settings(dir.path(), c.skipHidden, c.skipSystem, c.followLinks), worker,
                         &test_support::EveryReportDueClock);
    ASSERT_TRUE(scan.folders);
    EXPECT_EQ(scan.folders->size(), c.folders);
    std::vector<std::string> names = scan.FileNames(dir.path());
    // The expected lists are in byte order, with .hidden.txt first, so sorting here keeps this
    // test independent of the collation.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.rootFiles);
    // Every file met is counted, also those the filters drop.
    std::vector<std::string> fileReports;
    for (const auto& r : worker.reports) {
      if (r.text.starts_with("正在读取文件... ")) fileReports.push_back(r.text);
    }
    // The root holds five entries that are not folders: visible.txt, .hidden.txt, fifo, socket and
    // device-link. The sixth is inside.txt, met only when the hidden folder is entered.
    std::size_t met = 5 + (c.folders == 2 ? 1 : 0);
    // With this clock there is one report for each file met, so the number of reports and the
    // count in the last one must both equal met.
    ASSERT_EQ(fileReports.size(), met);
    EXPECT_TRUE(fileReports.back().starts_with("正在读取文件... " + std::to_string(met) + " ("));
    EXPECT_TRUE(scan.lines.empty());
  }
  Scan all = ScanTree(Settings(dir.path(), false, false));
  EXPECT_EQ(all.File(dir.path(), "fifo")->GetProp(kSizeKey), "0");
}

TEST(GetContentTest, ProgressTextsForFoldersAndFiles) {
  TempDir dir;
  MakeTree(dir.path(), {"sub/x.txt", "y.txt"});
  FakeWorker worker;
  Scan scan = ScanTree(Settings(dir.path()), worker, &test_support::EveryReportDueClock);
  ASSERT_TRUE(scan.folders);
  std::vector<std::string> texts;
  for (const auto& r : worker.reports) {
    EXPECT_EQ(r.percent, 0);
    texts.push_back(r.text);
  }
  // The root is counted but has no text of its own, so the first folder text already says 2. The
  // file count runs on across folders, the root's y.txt before sub/x.txt.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "正在获取文件夹...2 (" + dir / "sub" + ")",
                       "正在读取文件... 1 (" + dir / "y.txt" + ")",
                       "正在读取文件... 2 (" + dir / "sub/x.txt" + ")",
                   }));
}

TEST(GetContentTest, LinksAreRecordedAsThemselvesByDefault) {
  TempDir dir;
  MakeTree(dir.path(), {"files/target.bin", "other/"});
  test_support::WriteFile(dir / "files/target.bin", 777);
  test_support::SetModifiedTime(dir / "files/target.bin", 1111111111);
  test_support::MakeSymlink("target.bin", dir / "files/link.bin");
  test_support::MakeSymlink("nowhere", dir / "files/broken");
  test_support::MakeSymlink("../other", dir / "files/folder-link");
  // Set on the links themselves and different from the target's 1111111111, so that a time read
  // through the link would be noticed.
  test_support::SetModifiedTime(dir / "files/link.bin", 5);
  test_support::SetModifiedTime(dir / "files/broken", 6);

  Scan scan = ScanTree(Settings(dir.path()));
  ASSERT_TRUE(scan.folders);
  // Each link is a file with its own size (the length of what it holds) and time.
  EXPECT_EQ(scan.FileNames(dir / "files"),
            (std::vector<std::string>{"broken", "folder-link", "link.bin", "target.bin"}));
  // The sizes are the lengths of the stored texts: "target.bin" has 10 characters, "nowhere" 7 and
  // "../other" 8. The target's own size of 777 must not appear.
  EXPECT_EQ(scan.File(dir / "files", "link.bin")->GetProp(kSizeKey), "10");
  EXPECT_EQ(scan.File(dir / "files", "link.bin")->GetProp(kModifiedKey), "5");
  EXPECT_EQ(scan.File(dir / "files", "broken")->GetProp(kSizeKey), "7");
  EXPECT_EQ(scan.File(dir / "files", "broken")->GetProp(kModifiedKey), "6");
  EXPECT_EQ(scan.File(dir / "files", "folder-link")->GetProp(kSizeKey), "8");
  // An unfollowed link to a folder is only a file record and must not turn up as a folder too.
  EXPECT_FALSE(scan.Folder(dir / "files/folder-link"));
  EXPECT_TRUE(scan.lines.empty());
}

TEST(GetContentTest, FollowedFileLinksCarryTheTargetsDetailsAndBrokenLinksStayEmpty) {
  TempDir dir;
  MakeTree(dir.path(), {"files/target.bin", "other/"});
  test_support::WriteFile(dir / "files/target.bin", 777);
  test_support::SetModifiedTime(dir / "files/target.bin", 1111111111);
  test_support::MakeSymlink("target.bin", dir / "files/link.bin");
  test_support::MakeSymlink("nowhere", dir / "files/broken");
  test_support::MakeSymlink("../other", dir / "files/folder-link");
  test_support::SetModifiedTime(dir / "files/link.bin", 5);  // the link's own time is not used

  Scan scan = ScanTree(Settings(dir.path(), true, true, true));
  ASSERT_TRUE(scan.folders);
  EXPECT_EQ(scan.FileNames(dir / "files"), (std::vector<std::string>{"broken", "link.bin", "target.bin"}));
  const SnappedFile* link = scan.File(dir / "files", "link.bin");
  EXPECT_EQ(link->GetProp(kSizeKey), "777");
  EXPECT_EQ(link->GetProp(kModifiedKey), "1111111111");
  const SnappedFile* broken = scan.File(dir / "files", "broken");
  // An empty text means that the value could not be read, which differs from "0", the size of an
  // empty file.
  EXPECT_EQ(broken->GetProp(kSizeKey), "");
  EXPECT_EQ(broken->GetProp(kModifiedKey), "");
  // Only lines with this ending are read failures. A note that a folder link was not entered may
  // also be present, depending on walk order, and must not be counted.
  std::vector<std::string> failures;
  for (const auto& l : scan.lines) {
    if (l.ends_with(" Exception caught.")) failures.push_back(l);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find(dir / "files/broken"), std::string::npos);
  // The link to a folder is a folder of the snapshot, unless "other" came
  // first in walk order (then the link is a file, and that is said).
  EXPECT_TRUE(scan.Folder(dir / "files/folder-link") || scan.File(dir / "files", "folder-link"));
  EXPECT_TRUE(scan.Folder(dir / "other"));
}

TEST(GetContentTest, FilesListedButUnreadableStayWithoutSizeAndTime) {
  TempDir dir;
  // Readable but not searchable: the names can be listed, their details
  // cannot be read, as for files deleted between the listing and the reading.
  MakeTree(dir.path(), {"listable/a.txt", "listable/b.txt", "plain.txt"});
  test_support::SetModifiedTime(dir / "listable", 1400000000);
  // Changing the mode leaves the modified time alone, so the time set just before still holds.
  // Mode 0444 lets the names be listed but gives no search right, which reading the details of a
  // file inside needs.
  ASSERT_EQ(chmod((dir / "listable").c_str(), 0444), 0);
  // Permission bits do not stop a privileged user, so the scan runs unprivileged. Checks made
  // inside the child would not reach the parent, which is why everything is returned as text.
  test_support::ChildResult child = test_support::RunUnprivileged([&] {
    Scan scan = ScanTree(Settings(dir.path()));
    std::string out;
    const SnappedFolder* f = scan.Folder(dir / "listable");
    if (!f) return std::string("folder missing");
    out += f->GetProp(kModifiedKey) + "\n";
    for (const auto& file : f->Files) {
      out += file.Name + "[" + file.GetProp(kSizeKey) + "|" + file.GetProp(kModifiedKey) + "]\n";
    }
    out += "plain[" + scan.File(dir.path(), "plain.txt")->GetProp(kSizeKey) + "]\n";
    // Keeps the kind before the first colon and marks whether the line has the ending of a read
    // failure; the rest contains the temporary path and the system's own wording.
    for (const auto& l : scan.lines) out += l.substr(0, l.find(':')) + (l.ends_with(" Exception caught.") ? " line\n" : "?\n");
    return out;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  // Both files keep their names with empty size and time, each with one failure line, while
  // plain.txt beside them is read normally with size 0.
  EXPECT_EQ(child.output, "1400000000\na.txt[|]\nb.txt[|]\nplain[0]\nPermissionDenied line\nPermissionDenied line\n");
}

// Calls GetContent directly because the outcome and failure checked here are not kept by ScanTree.
TEST(GetContentTest, RootThatCannotBeListedGivesNoRecords) {
  TempDir dir;
  FakeWorker worker;
  ScanResult result = GetContent(Settings(dir / "missing"), worker);
  EXPECT_EQ(result.outcome, ScanResult::Outcome::RootUnreadable);
  EXPECT_EQ(result.failure.kind, platform::FsFailureKind::NotFound);
  EXPECT_FALSE(result.failure.systemMessage.empty());
  EXPECT_TRUE(result.folders.empty());
}

TEST(GetContentTest, UnreadableFolderKeepsItsTimeButHasNoFiles) {
  TempDir dir;
  MakeTree(dir.path(), {"locked/secret.txt", "open/seen.txt"});
  test_support::SetModifiedTime(dir / "locked", 1300000000);
  // Mode 0 prevents opening the folder, but its own details need only search permission on the
  // parent, so its time can still be read.
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
  test_support::ChildResult child = test_support::RunUnprivileged([&] {
    Scan scan = ScanTree(Settings(dir.path()));
    std::string out;
    for (const auto& f : *scan.folders) {
      out += f.GetFullPath() + " " + f.GetProp(kModifiedKey) + " " + std::to_string(f.Files.size()) + "\n";
    }
    for (const auto& l : scan.lines) out += l.substr(0, l.find(':')) + "\n";
    return out;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  const std::string& out = child.output;
  // The trailing 0 is the number of files: secret.txt must not appear, though the record and its
  // time remain.
  EXPECT_NE(out.find(dir / "locked" + " 1300000000 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find(dir / "open" + " "), std::string::npos) << out;
  EXPECT_NE(out.find(" 1\n"), std::string::npos) << out;  // open/seen.txt
  // The same folder is reported twice, once by the walk with the ERROR prefix and once when its
  // files are to be read, with the kind in front.
  EXPECT_NE(out.find("ERROR in DirSearch()\n"), std::string::npos) << out;
  EXPECT_NE(out.find("PermissionDenied\n"), std::string::npos) << out;
}

TEST(GetContentTest, FileSystemRootGivesAnEmptyNameAndTheRootAsPath) {
  if (!test_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to change the root folder";
  TempDir dir;
  MakeTree(dir.path(), {"Data/Pics/p.jpg", "top.txt"});
  // Changing the root affects the whole process and cannot simply be undone, so it happens in a
  // child. That child keeps its privileges, as chroot needs them.
  test_support::ChildResult child = test_support::RunInChild([&] {
    // chroot does not move the working directory, hence the chdir into the new root.
    if (chroot(dir.path().c_str()) != 0 || chdir("/") != 0) return std::string("no chroot");
    Scan scan = ScanTree(Settings("/"));
    std::string out;
    for (const auto& f : *scan.folders) {
      out += "[" + f.Name + "|" + f.Path + "|" + f.GetFullPath() + "|" + std::to_string(f.Files.size()) + "]";
    }
    return out;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no chroot") GTEST_SKIP() << "changing the root folder is not allowed here";
  // Each bracket holds name, parent path, full path and number of files. The root has no name and
  // is its own parent, and paths below it must not begin with a double slash.
  EXPECT_EQ(child.output, "[|/|/|1][Data|/|/Data|0][Pics|/Data|/Data/Pics|1]");
}

TEST(GetContentTest, CancelGivesNoResult) {
  TempDir dir;
  MakeTree(dir.path(), {"a/1.txt", "a/2.txt", "b/3.txt", "c/"});

  // While the folders are walked.
  FakeWorker walking;
  // The flag is set from inside the first folder report, so the scan sees the request while the
  // walk is under way.
  walking.onReport = [&](const std::string& text) {
    if (text.starts_with("正在获取文件夹")) walking.cancel = true;
  };
  EXPECT_FALSE(ScanTree(Settings(dir.path()), walking, &test_support::EveryReportDueClock).folders);

  // While the files are read.
  FakeWorker reading;
  reading.onReport = [&](const std::string& text) {
    if (text.starts_with("正在读取文件")) reading.cancel = true;
  };
  Scan scan = ScanTree(Settings(dir.path()), reading, &test_support::EveryReportDueClock);
  EXPECT_FALSE(scan.folders);
  // The last report must still be the first file's, so no further text followed the cancel. The
  // space after the 1 keeps a count such as 10 from matching.
  EXPECT_EQ(reading.reports.back().text.substr(0, std::string("正在读取文件... 1 ").size()),
            "正在读取文件... 1 ");

  // Nothing cancelled: a result.
  EXPECT_TRUE(ScanTree(Settings(dir.path())).folders);
}

TEST(GetContentTest, ScanWorksWhenNoThreadCanBeStarted) {
  TempDir dir;
  MakeTree(dir.path(), {"a/2.txt", "a/1.txt", "b/c/3.txt", "d/"});
  // Writes folders and files in the order received, so that a difference in order fails the
  // comparison as well as a missing record.
  auto describe = [](const std::vector<SnappedFolder>& folders) {
    std::string out;
    for (const auto& f : folders) {
      out += f.GetFullPath() + ":";
      for (const auto& file : f.Files) out += " " + file.Name;
      out += "\n";
    }
    return out;
  };
  test_support::ChildResult child = test_support::RunUnprivileged([&] {
    // One process for the user, and it exists: every new thread is refused.
    rlimit one{1, 1};
    // The limit counts a user's threads as well as processes, and privileged processes are exempt,
    // so this works only in the unprivileged child.
    if (setrlimit(RLIMIT_NPROC, &one) != 0) return std::string("no limit");
    std::string out = describe(*ScanTree(Settings(dir.path())).folders);
    // Enough texts for the sort keys to want several threads.
    std::vector<std::string> names;
    // 7919 shares no factor with 10000, so each number from 0 to 9999 occurs exactly once in
    // scattered order: 0n, 7919n, 5838n and so on. The largest product, 79182081, fits in an int.
    for (int i = 0; i < 10000; ++i) names.push_back(std::to_string((i * 7919) % 10000) + "n");
    std::vector<std::string_view> texts(names.begin(), names.end());
    platform::CollationKeyMaker maker("");
    // Asking for four threads when none can be started must give the same order as asking for one.
    bool sameOrder = platform::CollationOrder(texts, maker, 4) == platform::CollationOrder(texts, maker, 1);
    return out + (sameOrder ? "same order" : "other order");
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no limit") GTEST_SKIP() << "the process limit cannot be set here";
  // The reference scan runs in the parent, where the child's limit does not apply.
  EXPECT_EQ(child.output, describe(*ScanTree(Settings(dir.path())).folders) + "same order");
}

TEST(GetContentTest, NamesWithAnyBytesSurvive) {
  TempDir dir;
  // Bytes that are not valid UTF-8, a newline, markup characters, a backslash and bars are all
  // allowed in file names here, and each must come back unchanged.
  const std::vector<std::string> names = {"caf\xe9.txt", "new\nline", "quote\"star*<b>&amp;", "a\\b", "x|1|y"};
  for (const auto& n : names) test_support::WriteFile(dir / n, 3);
  // The space after \xff also ends the hex escape; without it, the d and e that follow would be
  // read as further hex digits.
  MakeTree(dir.path(), {"fol\xff der/inner.txt"});
  Scan scan = ScanTree(Settings(dir.path()));
  ASSERT_TRUE(scan.folders);
  std::vector<std::string> got = scan.FileNames(dir.path());
  std::vector<std::string> want = names;
  // Only the set of names is checked, as where such bytes sort depends on the collation; both
  // sides are put in byte order.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  for (const auto& n : names) EXPECT_EQ(scan.File(dir.path(), n)->GetProp(kSizeKey), "3") << n;
  EXPECT_EQ(scan.FileNames(dir / "fol\xff der"), std::vector<std::string>{"inner.txt"});
}

}  // namespace
