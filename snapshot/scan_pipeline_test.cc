#include "snapshot/scan_pipeline.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <set>

#include "tests/support/fake_worker.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using test_support::MakeTree;
using test_support::TempDir;

// Records what the scan tells, in order.
class RecordingObserver final : public ScanObserver {
 public:
  bool isCancelled() override { return cancel.load(); }
  void foldersFound(std::uint64_t count, const std::string& path) override {
    found.push_back(path);
    counts.push_back(count);
    if (onFolderFound) onFolderFound(path);
  }
  void filesMet(std::uint64_t, const std::string& path) override {
    met.push_back(path);
    if (onFileMet) onFileMet(path);
  }
  void walkProblem(const ScanProblem& p) override { walkProblems.push_back(p); }
  void readProblem(const ScanProblem& p) override { readProblems.push_back(p); }

  std::atomic<bool> cancel{false};
  std::vector<std::string> found;
  std::vector<std::uint64_t> counts;
  std::vector<std::string> met;
  std::vector<ScanProblem> walkProblems;
  std::vector<ScanProblem> readProblems;
  std::function<void(const std::string&)> onFolderFound;
  std::function<void(const std::string&)> onFileMet;
};

SnapSettings Settings(const std::string& root, bool skipHidden = true, bool skipSystem = true) {
  SnapSettings s;
  s.rootFolder = root;
  s.skipHiddenItems = skipHidden;
  s.skipSystemItems = skipSystem;
  return s;
}

// Every report is due, so the observer sees every folder in walk order and every file met.
ScanResult Scan(const SnapSettings& settings, RecordingObserver& observer, const ScanHooks& hooks = {}) {
  Stopwatch stopwatch(&test_support::EveryReportDueClock);
  return runScan(settings, observer, stopwatch, hooks);
}

ScanResult Scan(const SnapSettings& settings) {
  RecordingObserver observer;
  return Scan(settings, observer);
}

std::vector<std::string> FullPaths(const ScanResult& r) {
  std::vector<std::string> paths;
  for (const auto& f : r.folders) paths.push_back(f.GetFullPath());
  return paths;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> Under(const std::string& root, std::vector<std::string> relative) {
  for (auto& r : relative) r = r.empty() ? root : root + "/" + r;
  return relative;
}

// The walk of a tree without links: depth first, siblings in the order
// the file system lists them, hidden folders left out when asked.
void ExpectedWalk(const std::string& folder, bool skipHidden, std::vector<std::string>* out) {
  for (const std::string& name : test_support::ListInFileSystemOrder(folder)) {
    std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (skipHidden && name[0] == '.') continue;
    out->push_back(path);
    ExpectedWalk(path, skipHidden, out);
  }
}

// Folders, files and bytes as a snapshot counts them.
struct Totals {
  std::uint64_t folders = 0, files = 0, bytes = 0;
  bool operator==(const Totals&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Totals& t) {
  return os << t.folders << " folders, " << t.files << " files, " << t.bytes << " bytes";
}

Totals TotalsOf(const ScanResult& r) {
  Totals t;
  t.folders = r.folders.size();
  for (const auto& f : r.folders) {
    t.files += f.Files.size();
    for (const auto& file : f.Files) t.bytes += static_cast<std::uint64_t>(file.Size());
  }
  return t;
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The same totals as find gives them; options go before the root (-P, -L),
// the expression after it, wrapped around the type tests.
Totals FindTotals(const std::string& options, const std::string& root, const std::string& expression = "") {
  const std::string base = "find " + options + " '" + root + "' " + expression;
  auto count = [](const std::string& text) { return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')); };
  Totals t;
  t.folders = count(Run(base + " -type d -print 2>/dev/null"));
  t.files = count(Run(base + " ! -type d -print 2>/dev/null"));
  std::string sizes = Run(base + " ! -type d -printf '%s\\n' 2>/dev/null");
  std::size_t start = 0;
  while (start < sizes.size()) {
    std::size_t end = sizes.find('\n', start);
    t.bytes += std::stoull(sizes.substr(start, end - start));
    start = end + 1;
  }
  return t;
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
  MakeTree(dir.path(), items);
  for (unsigned threads : {1u, 2u, 16u}) {
    for (bool skipHidden : {true, false}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, skipHidden=" << skipHidden);
      std::vector<std::string> expected;
      ExpectedWalk(dir.path(), skipHidden, &expected);
      SnapSettings settings = Settings(dir.path(), skipHidden);
      settings.scanThreads = threads;
      RecordingObserver observer;
      ScanResult r = Scan(settings, observer);
      ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
      EXPECT_EQ(observer.found, expected);
      // The count includes the root: the first folder found makes it 2.
      EXPECT_EQ(observer.counts.front(), 2u);
      EXPECT_EQ(observer.counts.back(), expected.size() + 1);
      EXPECT_EQ(r.folders.size(), expected.size() + 1);
      EXPECT_EQ(observer.met.size(), expected.size());
    }
  }
}

TEST(ScanPipelineTest, FiltersLeaveOutWholeSubtreesButNeverTheRoot) {
  TempDir dir;
  // The root itself is hidden: it is never tested.
  std::string root = dir / ".root";
  MakeTree(root, {"visible/inner/", ".hidden/visible-inside/deeper/", "visible/.nested-hidden/x/"});
  test_support::MakeFifo(root + "/fifo");
  const std::vector<std::string> all = {"", "visible", "visible/inner", "visible/.nested-hidden",
                                        "visible/.nested-hidden/x", ".hidden", ".hidden/visible-inside",
                                        ".hidden/visible-inside/deeper"};
  for (bool skipSystem : {true, false}) {
    EXPECT_EQ(Sorted(FullPaths(Scan(Settings(root, true, skipSystem)))),
              Sorted(Under(root, {"", "visible", "visible/inner"})));
    EXPECT_EQ(Sorted(FullPaths(Scan(Settings(root, false, skipSystem)))), Sorted(Under(root, all)));
  }
}

TEST(ScanPipelineTest, KernelPseudoFileSystemsAreSystemFolders) {
  struct stat st;
  if (stat("/proc/self", &st) != 0) GTEST_SKIP() << "no /proc";
  TempDir dir;
  MakeTree(dir.path(), {"plain/"});
  test_support::MakeSymlink("/proc", dir / "proc");
  // Followed, the link leads into /proc, which the system filter leaves out.
  SnapSettings settings = Settings(dir.path(), false, true);
  settings.followLinks = true;
  EXPECT_EQ(Sorted(FullPaths(Scan(settings))), Sorted(Under(dir.path(), {"", "plain"})));
}

// Mounts in a mount namespace of the child's own, so nothing leaks out of
// the test; gives "no mount" when that is not allowed.
template <typename Body>
test_support::ChildResult WithMounts(const std::vector<std::pair<std::string, std::string>>& mounts, Body body) {
  return test_support::RunInChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("no mount");
    }
    for (const auto& [type, where] : mounts) {
      if (mount(type.c_str(), where.c_str(), type.c_str(), 0, nullptr) != 0) return std::string("no mount");
    }
    return body();
  });
}

TEST(ScanPipelineTest, MountPointsOfKernelPseudoFileSystemsAreLeftOutOthersAreNot) {
  if (!test_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to mount";
  TempDir dir;
  MakeTree(dir.path(), {"pseudo/", "memory/", "plain/sub/"});
  test_support::ChildResult child = WithMounts({{"proc", dir / "pseudo"}, {"tmpfs", dir / "memory"}}, [&] {
    std::string out;
    for (const auto& p : Sorted(FullPaths(Scan(Settings(dir.path()))))) out += p + "\n";
    return out;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no mount") GTEST_SKIP() << "mounting is not allowed here";
  std::string expected;
  for (const auto& p : Sorted(Under(dir.path(), {"", "memory", "plain", "plain/sub"}))) expected += p + "\n";
  EXPECT_EQ(child.output, expected);
}

TEST(ScanPipelineTest, StayingOnOneDeviceKeepsOtherDevicesFoldersEmpty) {
  if (!test_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to mount";
  TempDir dir;
  MakeTree(dir.path(), {"disk/inside.txt", "memory/", "plain/sub/a.txt"});
  test_support::ChildResult child = WithMounts({{"tmpfs", dir / "memory"}}, [&] {
    test_support::MakeTree(dir / "memory", {"deep/x.txt", "y.txt"});
    std::string out;
    for (bool stay : {false, true}) {
      SnapSettings settings = Settings(dir.path());
      settings.stayOnOneDevice = stay;
      ScanResult r = Scan(settings);
      out += stay ? "stay:" : "cross:";
      for (const auto& f : r.folders) {
        out += " " + f.GetFullPath().substr(dir.path().size()) + "(" + std::to_string(f.Files.size()) + ")";
      }
      for (std::uint32_t id : r.otherDeviceFolders) out += " other=" + r.folders[id].Name;
      out += " excluded=" + std::to_string(r.excludedItems) + "\n";
    }
    return out;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no mount") GTEST_SKIP() << "mounting is not allowed here";
  EXPECT_EQ(child.output,
            "cross: (0) /disk(1) /memory(1) /memory/deep(1) /plain(0) /plain/sub(1) excluded=0\n"
            "stay: (0) /disk(1) /memory(0) /plain(0) /plain/sub(1) other=memory excluded=0\n");
}

// Runs the scan as an unprivileged user; the result as text, one folder a
// line with its files ("name[size|time]"), then the counts and problems.
std::string ScanUnprivileged(const SnapSettings& settings) {
  test_support::ChildResult child = test_support::RunUnprivileged([&] {
    RecordingObserver observer;
    ScanResult r = Scan(settings, observer);
    std::string out;
    const std::string& root = settings.rootFolder;
    for (const auto& f : r.folders) {
      out += f.GetFullPath().substr(root.size()) + ":";
      for (const auto& file : f.Files) out += " " + file.Name + "[" + file.GetProp(kSizeKey) + "]";
      out += "\n";
    }
    out += "unlisted:";
    for (std::uint32_t id : r.unlistedFolders) out += " " + r.folders[id].Name;
    out += "\nunreadable: " + std::to_string(r.unreadableItems) + "\n";
    out += "walk problems: " + std::to_string(observer.walkProblems.size()) +
           ", read problems: " + std::to_string(observer.readProblems.size()) + "\n";
    return out;
  });
  EXPECT_TRUE(child.exitedNormally) << child.error;
  return child.output;
}

TEST(ScanPipelineTest, AnItemThatCannotBeReadLosesOnlyItselfAndIsCountedOnce) {
  TempDir dir;
  // locked cannot be listed; listable can be listed but not searched, so
  // nothing inside it can be opened or looked at; its siblings and the
  // folders after it are whole.
  MakeTree(dir.path(), {"a/a1/f.txt", "locked/inner/", "listable/s1/", "listable/f.txt", "z/z.txt"});
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
  ASSERT_EQ(chmod((dir / "listable").c_str(), 0444), 0);
  for (bool filters : {true, false}) {
    SCOPED_TRACE(filters);
    EXPECT_EQ(ScanUnprivileged(Settings(dir.path(), filters, filters)),
              ":\n"
              "/a:\n"
              "/a/a1: f.txt[0]\n"
              "/listable: f.txt[]\n"
              "/listable/s1:\n"
              "/locked:\n"
              "/z: z.txt[0]\n"
              "unlisted: s1 locked\n"
              "unreadable: 3\n"
              // The walk says once for each folder that it cannot be listed;
              // the collection says it again and names the file.
              "walk problems: 2, read problems: 4\n");
  }
}

TEST(ScanPipelineTest, FolderDeletedBetweenItsListingAndItsReadingIsKeptEmptyAndCounted) {
  TempDir dir;
  MakeTree(dir.path(), {"p/s1/k/", "p/s2/k/deep/", "p/s3/k/", "q/"});
  ScanHooks hooks;
  hooks.beforeOpeningFolder = [&](const std::string& path) {
    if (path == dir / "p/s2") test_support::RemoveTree(path);
  };
  RecordingObserver observer;
  ScanResult r = Scan(Settings(dir.path()), observer, hooks);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(Sorted(FullPaths(r)), Sorted(Under(dir.path(), {"", "p", "p/s1", "p/s1/k", "p/s2", "p/s3", "p/s3/k", "q"})));
  ASSERT_EQ(r.unlistedFolders.size(), 1u);
  EXPECT_EQ(r.folders[r.unlistedFolders[0]].GetFullPath(), dir / "p/s2");
  EXPECT_EQ(r.unreadableItems, 1u);
  ASSERT_EQ(observer.walkProblems.size(), 1u);
  EXPECT_EQ(observer.walkProblems[0].failure.kind, platform::FsFailureKind::NotFound);
}

TEST(ScanPipelineTest, RootThatCannotBeReadFailsTheScan) {
  TempDir dir;
  MakeTree(dir.path(), {"locked/inside/"});
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
  EXPECT_EQ(Scan(Settings(dir / "missing")).outcome, ScanResult::Outcome::RootUnreadable);
  test_support::ChildResult child = test_support::RunUnprivileged([&] {
    ScanResult r = Scan(Settings(dir / "locked"));
    return std::to_string(static_cast<int>(r.outcome)) + " " + std::to_string(r.folders.size()) + " " +
           r.failure.systemMessage;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  EXPECT_EQ(child.output, std::to_string(static_cast<int>(ScanResult::Outcome::RootUnreadable)) +
                              " 0 Permission denied");
}

TEST(ScanPipelineTest, AFailureThatEndsTheScanGivesNoRecords) {
  TempDir dir;
  MakeTree(dir.path(), {"a/b/", "c/"});
  ScanHooks hooks;
  hooks.beforeOpeningFolder = [&](const std::string& path) {
    if (path == dir / "a/b") throw std::bad_alloc();
  };
  RecordingObserver observer;
  ScanResult r = Scan(Settings(dir.path()), observer, hooks);
  EXPECT_EQ(r.outcome, ScanResult::Outcome::Ended);
  EXPECT_TRUE(r.folders.empty());
  EXPECT_NE(r.endedBy.find("bad_alloc"), std::string::npos) << r.endedBy;
}

TEST(ScanPipelineTest, CancelInEachPhaseGivesNoRecords) {
  TempDir dir;
  MakeTree(dir.path(), {"a/1.txt", "a/2.txt", "b/3.txt", "b/c/4.txt", "d/"});
  struct Case {
    const char* phase;
    std::function<void(RecordingObserver&, ScanHooks&)> arm;
  };
  const Case cases[] = {
      {"before the start", [](RecordingObserver& o, ScanHooks&) { o.cancel = true; }},
      {"while a worker lists a folder",
       [&](RecordingObserver& o, ScanHooks& h) {
         h.beforeOpeningFolder = [&o, &dir](const std::string& path) {
           if (path == dir / "b") o.cancel = true;
         };
       }},
      {"while the folders are found",
       [](RecordingObserver& o, ScanHooks&) {
         o.onFolderFound = [&o](const std::string&) { o.cancel = true; };
       }},
      {"while the files are read",
       [](RecordingObserver& o, ScanHooks&) {
         o.onFileMet = [&o](const std::string&) { o.cancel = true; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    RecordingObserver observer;
    ScanHooks hooks;
    c.arm(observer, hooks);
    ScanResult r = Scan(Settings(dir.path()), observer, hooks);
    EXPECT_EQ(r.outcome, ScanResult::Outcome::Cancelled);
    EXPECT_TRUE(r.folders.empty());
  }
  EXPECT_EQ(Scan(Settings(dir.path())).outcome, ScanResult::Outcome::Complete);
}

// A tree with links to files and to a folder outside the tree; with loops
// also to an ancestor, to the folder itself, and a broken one.
void MakeLinkedTree(const TempDir& dir, bool withLoops) {
  MakeTree(dir.path(), {"tree/a/x/one.bin", "tree/b/two.bin", "outside/o/three.bin", "tree/c/"});
  test_support::WriteFile(dir / "tree/a/x/one.bin", 1000);
  test_support::WriteFile(dir / "tree/b/two.bin", 20);
  test_support::WriteFile(dir / "outside/o/three.bin", 300);
  test_support::MakeSymlink("../a/x/one.bin", dir / "tree/b/file-link");
  test_support::MakeSymlink("../../outside", dir / "tree/c/outside-link");
  if (withLoops) {
    test_support::MakeSymlink("..", dir / "tree/a/parent-link");
    test_support::MakeSymlink(".", dir / "tree/a/self-link");
    test_support::MakeSymlink("nowhere", dir / "tree/b/broken");
  }
}

TEST(ScanPipelineTest, LinksNotFollowedGiveTheTotalsOfFindWithoutFollowing) {
  TempDir dir;
  MakeLinkedTree(dir, true);
  test_support::MakeSymlink("../a", dir / "tree/b/sibling-link");
  RecordingObserver observer;
  ScanResult r = Scan(Settings(dir / "tree", false, false), observer);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(TotalsOf(r), FindTotals("-P", dir / "tree"));
  EXPECT_TRUE(observer.walkProblems.empty());
  EXPECT_EQ(r.unreadableItems, 0u);
}

TEST(ScanPipelineTest, LinksFollowedEnterEachRealFolderOnce) {
  TempDir dir;
  MakeLinkedTree(dir, false);
  SnapSettings settings = Settings(dir / "tree", false, false);
  settings.followLinks = true;
  ScanResult r = Scan(settings);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(TotalsOf(r), FindTotals("-L", dir / "tree"));

  // With loops: every link that would lead back is a file, the link itself,
  // with one line each; every real folder is entered once.
  TempDir loops;
  MakeLinkedTree(loops, true);
  settings.rootFolder = loops / "tree";
  RecordingObserver observer;
  r = Scan(settings, observer);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  std::set<std::string> realFolders;
  for (const auto& f : r.folders) {
    char* real = realpath(f.GetFullPath().c_str(), nullptr);
    ASSERT_TRUE(real);
    EXPECT_TRUE(realFolders.insert(real).second) << real << " entered twice";
    std::free(real);
  }
  EXPECT_EQ(realFolders.size(), 7u);  // tree, a, a/x, b, c, outside, outside/o
  EXPECT_FALSE(observer.walkProblems.empty());
  for (const auto& p : observer.walkProblems) EXPECT_EQ(p.site, ScanProblem::Site::FolderLinkNotEntered);
  // The broken link keeps empty size and time, and counts as unreadable.
  EXPECT_EQ(r.unreadableItems, 1u);
}

TEST(ScanPipelineTest, DiamondOfLinksStaysBounded) {
  // 19 folders, each with two links to the next: 2^19 paths when followed blindly.
  TempDir dir;
  for (int i = 0; i < 20; ++i) MakeTree(dir.path(), {"d" + std::to_string(i) + "/"});
  for (int i = 0; i < 19; ++i) {
    const std::string next = "../d" + std::to_string(i + 1);
    test_support::MakeSymlink(next, dir / ("d" + std::to_string(i) + "/left"));
    test_support::MakeSymlink(next, dir / ("d" + std::to_string(i) + "/right"));
  }
  for (bool follow : {false, true}) {
    SnapSettings settings = Settings(dir.path());
    settings.followLinks = follow;
    ScanResult r = Scan(settings);
    ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
    // Each of the 20 folders once where it is entered, and at most once more
    // where it is met again as a plain folder.
    EXPECT_LE(r.folders.size(), follow ? 41u : 21u);
    EXPECT_GE(r.folders.size(), 21u);
  }
}

// Makes a chain of folders `depth` deep below root, each named "d", with a
// file at the bottom; works relative to open folders, as no path can name
// the deep ones.
void MakeDeepChain(const std::string& root, int depth) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
    int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  int file = openat(fd, "bottom.txt", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(file, 0);
  close(file);
  close(fd);
}

// Removes such a chain: moves its second level up in place of the first,
// again and again, so that no deep path is ever needed.
void RemoveDeepChain(const std::string& top) {
  const std::string spare = top + ".spare";
  for (;;) {
    if (rename((top + "/d").c_str(), spare.c_str()) != 0) break;
    test_support::RemoveTree(top);
    if (rename(spare.c_str(), top.c_str()) != 0) break;
  }
  test_support::RemoveTree(top);
}

TEST(ScanPipelineTest, TreeDeeperThanThePathLimitIsRecordedWhole) {
  TempDir dir;
  constexpr int kDepth = 2100;  // some 4,200 bytes of path: beyond the system's limit
  MakeTree(dir.path(), {"deep/"});
  MakeDeepChain(dir / "deep", kDepth);
  ScanResult r = Scan(Settings(dir / "deep"));
  RemoveDeepChain(dir / "deep/d");
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  ASSERT_EQ(r.folders.size(), static_cast<std::size_t>(kDepth + 1));
  EXPECT_EQ(r.unreadableItems, 0u);
  const SnappedFolder& bottom = r.folders.back();
  ASSERT_EQ(bottom.Files.size(), 1u);
  EXPECT_EQ(bottom.Files[0].Name, "bottom.txt");
  EXPECT_EQ(bottom.GetFullPath().size(), (dir / "deep").size() + 2 * kDepth);
}

TEST(ScanPipelineTest, FolderOfTwoHundredThousandEntriesIsReadWhole) {
  TempDir dir;
  MakeTree(dir.path(), {"big/", "small/s.txt"});
  constexpr int kEntries = 200000;
  {
    int fd = open((dir / "big").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    char name[32];
    for (int i = 0; i < kEntries; ++i) {
      std::snprintf(name, sizeof name, "f%06d", (i * 7919) % kEntries);
      int file = openat(fd, name, O_CREAT | O_WRONLY, 0644);
      ASSERT_GE(file, 0);
      close(file);
    }
    close(fd);
  }
  RecordingObserver observer;
  ScanResult r = Scan(Settings(dir.path()), observer);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  const SnappedFolder* big = nullptr;
  for (const auto& f : r.folders) {
    if (f.Name == "big") big = &f;
  }
  ASSERT_TRUE(big);
  ASSERT_EQ(big->Files.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(big->Files.front().Name, "f000000");
  EXPECT_EQ(big->Files.back().Name, "f199999");
  EXPECT_EQ(observer.met.size(), static_cast<std::size_t>(kEntries) + 1);
}

TEST(ScanPipelineTest, ReportsArePacedByFiftyMilliseconds) {
  TempDir dir;
  MakeTree(dir.path(), {"1/", "2/", "3/", "4/", "5/", "6/", "7/"});
  // The stopwatch starts at one reading; each folder found reads once:
  // 20, 40 (not due), 60 (due, restart), 20, 40, 60 (due) ...
  static std::chrono::steady_clock::time_point t;
  t = {};
  Stopwatch stopwatch([] { return t += std::chrono::milliseconds(20); });
  RecordingObserver observer;
  runScan(Settings(dir.path()), observer, stopwatch);
  EXPECT_EQ(observer.counts, (std::vector<std::uint64_t>{4, 7}));

  RecordingObserver quiet;
  Stopwatch stopped(&test_support::StoppedClock);
  runScan(Settings(dir.path()), quiet, stopped);
  EXPECT_TRUE(quiet.found.empty());
  EXPECT_TRUE(quiet.met.empty());
}

}  // namespace

namespace {

TEST(ScanPipelineTest, ExcludedItemsAreNeitherEnteredNorCounted) {
  TempDir dir;
  MakeTree(dir.path(), {"app/node_modules/lib/index.js", "app/src/main.js", "app/src/node_modules/x.js",
                        "node_modules/top.js", ".git/HEAD", "app/.git/config", "notes.tmp", "app/src/old.tmp",
                        "photos/cache/thumb.jpg", "photos/keep.jpg", "other/photos/cache/kept.jpg"});
  test_support::WriteFile(dir / "app/src/main.js", 40);
  test_support::WriteFile(dir / "photos/keep.jpg", 500);
  test_support::WriteFile(dir / "other/photos/cache/kept.jpg", 60);
  SnapSettings settings = Settings(dir.path(), false, false);
  settings.excludePatterns = {"node_modules", ".git", "*.tmp", "photos/cache"};
  ScanResult r = Scan(settings);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  const std::string root = dir.path();
  EXPECT_EQ(TotalsOf(r),
            FindTotals("-P", root,
                       "\\( -name node_modules -o -name .git -o -path '" + root + "/photos/cache' \\) -prune -o "
                       "-not -name '*.tmp'"));
  // Three node_modules, two .git, two .tmp files and one path.
  EXPECT_EQ(r.excludedItems, 8u);
  EXPECT_EQ(TotalsOf(r), (Totals{7, 3, 600}));
}

}  // namespace

namespace {

TEST(ScanPipelineTest, ARealTreeGivesTheTotalsOfFind) {
  // A tree nobody here wrote, every item included.
  const std::string root = "/usr/share";
  struct stat st;
  if (stat(root.c_str(), &st) != 0) GTEST_SKIP() << "no " << root;
  ScanResult r = Scan(Settings(root, false, false));
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(r.unreadableItems, 0u);
  EXPECT_EQ(TotalsOf(r), FindTotals("-P", root));
}

}  // namespace

namespace {

TEST(ScanPipelineTest, RunningShortOfDescriptorsOnlyDelaysTheScan) {
  TempDir dir;
  std::vector<std::string> items;
  for (int i = 0; i < 100; ++i) items.push_back("f" + std::to_string(i) + "/x.txt");
  MakeTree(dir.path(), items);
  test_support::ChildResult child = test_support::RunInChild([&] {
    Scan(Settings(dir.path()));  // the collation data is loaded once, with descriptors to spare
    int lowestFree = dup(0);
    close(lowestFree);
    // Room for the root and two more folders at a time, for sixteen workers.
    rlimit few{static_cast<rlim_t>(lowestFree + 3), static_cast<rlim_t>(lowestFree + 3)};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) return std::string("no limit");
    SnapSettings settings = Settings(dir.path());
    settings.scanThreads = 16;
    ScanResult r = Scan(settings);
    return std::to_string(r.folders.size()) + " folders, " + std::to_string(r.unreadableItems) + " unreadable";
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no limit") GTEST_SKIP() << "the descriptor limit cannot be set here";
  EXPECT_EQ(child.output, "101 folders, 0 unreadable");
}

}  // namespace
