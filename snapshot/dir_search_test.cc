/*
 * Checks DirSearch on real folder trees: what it lists and in which order, when it reports
 * progress, and what it prints about folders it could not walk. Walk seeds the list with the root,
 * runs the search under a diagnostic capture and returns both. Exact order is compared with
 * ExpectedWalk, a plain recursion; other cases compare sorted copies, since sibling order belongs
 * to the file system. Tests that need permissions or mounts walk in a child process and get the
 * result back as text. The clock given to the stopwatch decides when reports fall due, and a
 * report callback can change the tree or cancel mid-walk.
 */
#include "snapshot/dir_search.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "snapshot/diagnostics.h"
#include "tests/support/fake_worker.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using test_support::FakeWorker;
using test_support::MakeTree;
using test_support::TempDir;

struct WalkResult {
  std::vector<std::string> list;
  std::vector<std::string> lines;
};

WalkResult Walk(const std::string& root, bool skipHidden, bool skipSystem, FakeWorker& worker,
                Stopwatch::NowFunction clock = &test_support::StoppedClock) {
  // The capture must be in place before DirSearch runs, as it collects the lines the search
  // prints.
  DiagnosticCapture capture;
  Stopwatch stopwatch(clock);
  WalkResult r;
  r.list.push_back(root);
  DirSearch(root, r.list, skipHidden, skipSystem, stopwatch, worker);
  r.lines = capture.Lines();
  return r;
}

WalkResult Walk(const std::string& root, bool skipHidden = true, bool skipSystem = true) {
  FakeWorker worker;
  return Walk(root, skipHidden, skipSystem, worker);
}

// The expected walk of a tree without links: depth first, siblings in the
// order the file system lists them, hidden folders and their subtrees left
// out when asked.
void ExpectedWalk(const std::string& folder, bool skipHidden, std::vector<std::string>* out) {
  for (const std::string& name : test_support::ListInFileSystemOrder(folder)) {
    std::string path = folder + "/" + name;
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is no directory here and drops out;
    // trees with folder links need a hand-written list instead.
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (skipHidden && name[0] == '.') continue;
    out->push_back(path);
    ExpectedWalk(path, skipHidden, out);
  }
}

std::vector<std::string> Under(const TempDir& dir, std::vector<std::string> relative) {
  for (auto& r : relative) r = r.empty() ? dir.path() : dir / r;
  return relative;
}

std::vector<std::string> SortedCopy(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(DirSearchTest, DepthFirstInFileSystemOrderWithFilesIgnored) {
  TempDir dir;
  MakeTree(dir.path(), {"b/b1/b11/", "b/b2/f.txt", "a/", "c c/x.y/", "d.e/", "f.txt", "z/1/2/3/4/"});
  test_support::MakeSymlink("f.txt", dir / "file-link");
  test_support::MakeSymlink("missing", dir / "broken-link");
  WalkResult r = Walk(dir.path());
  std::vector<std::string> expected{dir.path()};
  ExpectedWalk(dir.path(), true, &expected);
  EXPECT_EQ(r.list, expected);
  // Counted by hand: the root, b with b1, b11 and b2, a, "c c" with x.y, d.e, and z with its four
  // nested folders make 1 + 4 + 1 + 2 + 1 + 5 = 14. The fixed number catches a folder that both
  // walks miss.
  EXPECT_EQ(r.list.size(), 14u);
  EXPECT_TRUE(r.lines.empty());
}

TEST(DirSearchTest, LargeTreeComesInTheOrderOfAPlainWalk) {
  // Enough folders, wide and deep, for the listings read ahead to arrive
  // in any order.
  TempDir dir;
  std::vector<std::string> folders{""};
  std::uint32_t seed = 12345;
  // The comma first advances the seed, then returns 15 bits from its upper half, 0 to 32767.
  // Unsigned arithmetic wraps at 32 bits, and the fixed start value gives the same tree shape on
  // every run.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int i = 1; i < 600; ++i) {
    // Any folder made so far may become the parent, the root's "" included. The reference is last
    // read while the new path is built, before push_back can reallocate the vector it points into.
    const std::string& parent = folders[next() % folders.size()];
    std::string name = next() % 10 == 0 ? ".f" : "f";
    name += std::to_string(i);
    folders.push_back(parent.empty() ? name : parent + "/" + name);
  }
  std::vector<std::string> items;
  for (std::size_t i = 1; i < folders.size(); ++i) items.push_back(folders[i] + "/");
  MakeTree(dir.path(), items);
  for (bool skipHidden : {true, false}) {
    std::vector<std::string> expected{dir.path()};
    ExpectedWalk(dir.path(), skipHidden, &expected);
    EXPECT_EQ(Walk(dir.path(), skipHidden, true).list, expected);
    EXPECT_EQ(Walk(dir.path(), skipHidden, false).list, expected);
  }
}

TEST(DirSearchTest, RootWithoutSubfoldersGivesOnlyTheRoot) {
  TempDir dir;
  MakeTree(dir.path(), {"file", ".hidden-file"});
  EXPECT_EQ(Walk(dir.path()).list, std::vector<std::string>{dir.path()});
}

TEST(DirSearchTest, FiltersLeaveOutWholeSubtreesButNeverTheRoot) {
  TempDir dir;
  // The root itself is hidden: it is never tested.
  std::string root = dir / ".root";
  MakeTree(root, {"visible/inner/", ".hidden/visible-inside/deeper/", "visible/.nested-hidden/x/"});
  test_support::MakeFifo(root + "/fifo");  // a system file is no folder either way

  struct Case {
    bool skipHidden;
    bool skipSystem;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, true, {"", "visible", "visible/inner"}},
      {true, false, {"", "visible", "visible/inner"}},
      {false, true,
       {"", "visible", "visible/inner", "visible/.nested-hidden", "visible/.nested-hidden/x", ".hidden",
        ".hidden/visible-inside", ".hidden/visible-inside/deeper"}},
      {false, false,
       {"", "visible", "visible/inner", "visible/.nested-hidden", "visible/.nested-hidden/x", ".hidden",
        ".hidden/visible-inside", ".hidden/visible-inside/deeper"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skipHidden=" << c.skipHidden << " skipSystem=" << c.skipSystem);
    WalkResult r = Walk(root, c.skipHidden, c.skipSystem);
    std::vector<std::string> expected;
    for (const auto& rel : c.expected) expected.push_back(rel.empty() ? root : root + "/" + rel);
    EXPECT_EQ(SortedCopy(r.list), SortedCopy(expected));
    // The hand-written list settles which folders belong, in any order; this second walk then
    // settles their exact order on this file system.
    std::vector<std::string> reference{root};
    ExpectedWalk(root, c.skipHidden, &reference);
    EXPECT_EQ(r.list, reference);
    EXPECT_TRUE(r.lines.empty());
  }
}

TEST(DirSearchTest, FolderOfAKernelPseudoFileSystemIsASystemFolder) {
  struct stat st;
  if (stat("/proc/self", &st) != 0) GTEST_SKIP() << "no /proc";
  TempDir dir;
  MakeTree(dir.path(), {"plain/"});
  // The hidden filter is off, so only the system filter can account for the missing entry. What
  // the link leads to decides, not where the link itself lies.
  test_support::MakeSymlink("/proc", dir / "proc");
  // Only with the system filter on: without it the walk would enter /proc.
  EXPECT_EQ(SortedCopy(Walk(dir.path(), false, true).list), SortedCopy(Under(dir, {"", "plain"})));
}

TEST(DirSearchTest, MountPointsOfKernelPseudoFileSystemsAreSystemFoldersOthersAreNot) {
  if (!test_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to mount";
  TempDir dir;
  MakeTree(dir.path(), {"pseudo/", "memory/", "plain/sub/"});
  // In a mount namespace of its own, so nothing leaks out of the test.
  test_support::ChildResult child = test_support::RunInChild([&] {
    // The order matters: the new namespace comes first, then every mount in it is made private,
    // and only then are the two file systems mounted. Without the private step a mount could
    // spread back to the parent's namespace. The || chain stops at the first step that fails.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("proc", (dir / "pseudo").c_str(), "proc", 0, nullptr) != 0 ||
        mount("tmpfs", (dir / "memory").c_str(), "tmpfs", 0, nullptr) != 0) {
      return std::string("no mount");
    }
    std::string out;
    for (const auto& p : SortedCopy(Walk(dir.path(), true, true).list)) out += p + "\n";
    return out;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no mount") GTEST_SKIP() << "mounting is not allowed here";
  std::string expected;
  for (const auto& p : SortedCopy(Under(dir, {"", "memory", "plain", "plain/sub"}))) expected += p + "\n";
  EXPECT_EQ(child.output, expected);
}

TEST(DirSearchTest, RootThatCannotBeListedGivesOnlyTheRootAndOneLine) {
  TempDir dir;
  WalkResult r = Walk(dir / "missing");
  EXPECT_EQ(r.list, std::vector<std::string>{dir / "missing"});
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_TRUE(r.lines[0].starts_with("ERROR in DirSearch():")) << r.lines[0];
  EXPECT_NE(r.lines[0].find(dir / "missing"), std::string::npos);
}

// Runs the walk as an unprivileged user and hands back its list and lines.
WalkResult WalkUnprivileged(const std::string& root, bool skipHidden, bool skipSystem) {
  // Each entry travels as one tag letter, L for a listed folder or E for a printed line, then the
  // text and a newline. This form needs paths without line breaks, which holds for the trees
  // walked this way.
  test_support::ChildResult child = test_support::RunUnprivileged([&] {
    WalkResult r = Walk(root, skipHidden, skipSystem);
    std::string out;
    for (const auto& p : r.list) out += "L" + p + '\n';
    for (const auto& l : r.lines) out += "E" + l + '\n';
    return out;
  });
  EXPECT_TRUE(child.exitedNormally) << child.error;
  WalkResult r;
  std::size_t start = 0;
  while (start < child.output.size()) {
    std::size_t end = child.output.find('\n', start);
    std::string line = child.output.substr(start + 1, end - start - 1);
    (child.output[start] == 'L' ? r.list : r.lines).push_back(line);
    start = end + 1;
  }
  return r;
}

TEST(DirSearchTest, UnreadableFolderIsListedNotEnteredAndTheWalkGoesOn) {
  TempDir dir;
  MakeTree(dir.path(), {"a/a1/", "locked/inner/", "c/c1/"});
  // The mode is cleared only after MakeTree has created inner. Permission bits do not hold back
  // root, so the walk runs unprivileged.
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
  WalkResult r = WalkUnprivileged(dir.path(), true, true);
  EXPECT_EQ(SortedCopy(r.list), SortedCopy(Under(dir, {"", "a", "a/a1", "locked", "c", "c/c1"})));
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_TRUE(r.lines[0].starts_with("ERROR in DirSearch():")) << r.lines[0];
  EXPECT_NE(r.lines[0].find(dir / "locked"), std::string::npos) << r.lines[0];
}

TEST(DirSearchTest, SubfoldersWhoseAttributesCannotBeReadEndTheirFolder) {
  TempDir dir;
  // Readable but not searchable: the names can be listed, nothing inside
  // can be looked at.
  MakeTree(dir.path(), {"listable/s1/", "listable/s2/", "after/"});
  ASSERT_EQ(chmod((dir / "listable").c_str(), 0444), 0);

  // With a filter on, the first subfolder's attributes fail: none of them is listed.
  WalkResult filtered = WalkUnprivileged(dir.path(), true, true);
  EXPECT_EQ(SortedCopy(filtered.list), SortedCopy(Under(dir, {"", "listable", "after"})));
  ASSERT_EQ(filtered.lines.size(), 1u);
  EXPECT_TRUE(filtered.lines[0].starts_with("ERROR in DirSearch():"));

  // With both filters off no attribute is read: both are listed, and each
  // fails only when it is walked.
  WalkResult unfiltered = WalkUnprivileged(dir.path(), false, false);
  EXPECT_EQ(SortedCopy(unfiltered.list),
            SortedCopy(Under(dir, {"", "listable", "listable/s1", "listable/s2", "after"})));
  EXPECT_EQ(unfiltered.lines.size(), 2u);
}

TEST(DirSearchTest, FailureOnOneSubfolderKeepsTheEarlierOnesWithTheirSubtrees) {
  TempDir dir;
  MakeTree(dir.path(), {"p/s1/k/", "p/s2/k/", "p/s3/k/", "q/"});
  std::vector<std::string> order = test_support::ListInFileSystemOrder(dir / "p");
  ASSERT_EQ(order.size(), 3u);
  // The / binds before the +, so the name is appended to the path of p/. The test must know which
  // subfolder is walked first, so it asks for the file system's own order.
  const std::string first = dir / "p/" + order[0];
  const std::string second = dir / "p/" + order[1];

  // Once the first subfolder's subtree is listed, the second one vanishes
  // before its attributes are read.
  FakeWorker worker;
  worker.onReport = [&](const std::string& text) {
    if (text.find("(" + first + "/k)") != std::string::npos) test_support::RemoveTree(second);
  };
  WalkResult r = Walk(dir.path(), true, true, worker, &test_support::EveryReportDueClock);
  // The third subfolder is absent too, although it still exists: the failure on second ends the
  // rest of p. q belongs to the root's part and stays.
  EXPECT_EQ(SortedCopy(r.list), SortedCopy({dir.path(), dir / "p", first, first + "/k", dir / "q"}));
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_TRUE(r.lines[0].starts_with("ERROR in DirSearch():"));
  EXPECT_NE(r.lines[0].find(second), std::string::npos);
}

TEST(DirSearchTest, FolderLinksAreEnteredExceptIntoAnAncestor) {
  TempDir dir;
  MakeTree(dir.path(), {"a/x/", "b/"});
  test_support::MakeSymlink("..", dir / "a/loop");   // the root: an ancestor
  test_support::MakeSymlink(".", dir / "a/se\nlf");  // the folder itself
  test_support::MakeSymlink("../a", dir / "b/up");   // a sibling: entered once
  // b/up leads to a, which is not being walked at that moment, so it is entered and shows x, loop
  // and the self link again. Inside it both links point back at folders still being walked, the
  // root and a. Two links, each met twice, give the four lines expected below.
  WalkResult r = Walk(dir.path());
  EXPECT_EQ(SortedCopy(r.list), SortedCopy(Under(dir, {"", "a", "a/x", "a/loop", "a/se\nlf", "b", "b/up", "b/up/x",
                                                       "b/up/loop", "b/up/se\nlf"})));
  // One line for each link that was listed but not entered, each one line.
  EXPECT_EQ(r.lines.size(), 4u);
  for (const auto& line : r.lines) {
    EXPECT_TRUE(line.starts_with("Folder link not entered: ")) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

TEST(DirSearchTest, ProgressCountsIncludeTheRoot) {
  TempDir dir;
  MakeTree(dir.path(), {"a/b/", "c/"});
  FakeWorker worker;
  WalkResult r = Walk(dir.path(), true, true, worker, &test_support::EveryReportDueClock);
  ASSERT_EQ(worker.reports.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(worker.reports[i].percent, 0);
    // For i = 0 the text counts 2, the root and the first folder found, and names r.list[1]. The
    // root was in the list before the walk and sends no report of its own.
    EXPECT_EQ(worker.reports[i].text, "正在获取文件夹..." + std::to_string(i + 2) + " (" + r.list[i + 1] + ")");
  }

  FakeWorker quiet;
  Walk(dir.path(), true, true, quiet, &test_support::StoppedClock);
  EXPECT_TRUE(quiet.reports.empty());
}

// Reads 20 ms later at every call.
std::chrono::steady_clock::time_point TwentyMsClock() {
  static std::chrono::steady_clock::time_point t{};
  t += std::chrono::milliseconds(20);
  return t;
}

TEST(DirSearchTest, ReportsArePacedByFiftyMilliseconds) {
  TempDir dir;
  MakeTree(dir.path(), {"1/", "2/", "3/", "4/", "5/", "6/", "7/"});
  FakeWorker worker;
  // The stopwatch starts at one reading; each appended folder reads once:
  // 20, 40 (not due), 60 (due, restart), 20, 40, 60 (due) ...
  WalkResult r = Walk(dir.path(), true, true, worker, &TwentyMsClock);
  // With the root counted, the third and sixth folders found are entries 4 and 7. The seventh
  // folder comes 20 ms after the second restart and stays silent.
  ASSERT_EQ(worker.reports.size(), 2u);
  EXPECT_NE(worker.reports[0].text.find("...4 ("), std::string::npos) << worker.reports[0].text;
  EXPECT_NE(worker.reports[1].text.find("...7 ("), std::string::npos) << worker.reports[1].text;
}

TEST(DirSearchTest, CancelStopsListingButPendingSiblingsAreStillAppended) {
  TempDir dir;
  MakeTree(dir.path(), {"a/a1/a2/", "b/b1/", "c/c1/"});
  FakeWorker worker;
  worker.onReport = [&](const std::string&) { worker.cancel = true; };
  WalkResult r = Walk(dir.path(), true, true, worker, &test_support::EveryReportDueClock);
  // Whichever folder comes first, its report sets cancel before anything below it is listed. Its
  // siblings are still appended, so all three top folders appear but none of their subfolders.
  EXPECT_EQ(SortedCopy(r.list), SortedCopy(Under(dir, {"", "a", "b", "c"})));

  FakeWorker cancelled;
  cancelled.cancel = true;
  // With cancel pending before the start, not even the first level is listed.
  EXPECT_EQ(Walk(dir.path(), true, true, cancelled).list, std::vector<std::string>{dir.path()});
}

}  // namespace
