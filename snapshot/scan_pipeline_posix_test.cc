// The scan pipeline where it needs POSIX: links followed or not (against
// find's totals), pseudo file systems and mounts, modes that deny, trees
// deeper than any path, descriptor limits, a real tree of the system.
#include "snapshot/scan_pipeline_test.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>

#include "tests/support/command_output.h"
#include "tests/support/make_tree.h"
#include "tests/support/private_mounts.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace scan_pipeline_test;
using test_support::commandOutput;
using test_support::makeTree;
using test_support::TempDir;

// The same totals as find gives them; options go before the root (-P, -L),
// the expression after it, wrapped around the type tests.
Totals findTotals(const std::string& options, const std::string& root, const std::string& expression = "") {
  const std::string base = "find " + options + " '" + root + "' " + expression;
  auto count = [](const std::string& text) { return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')); };
  Totals t;
  t.folders = count(commandOutput(base + " -type d -print 2>/dev/null"));
  t.files = count(commandOutput(base + " ! -type d -print 2>/dev/null"));
  std::string sizes = commandOutput(base + " ! -type d -printf '%s\\n' 2>/dev/null");
  std::size_t start = 0;
  while (start < sizes.size()) {
    std::size_t end = sizes.find('\n', start);
    t.bytes += std::stoull(sizes.substr(start, end - start));
    start = end + 1;
  }
  return t;
}

TEST(ScanPipelineTest, KernelPseudoFileSystemsAreSystemFolders) {
  struct stat st;
  if (stat("/proc/self", &st) != 0) GTEST_SKIP() << "no /proc";
  TempDir dir;
  makeTree(dir.path(), {"plain/"});
  test_support::makeSymlink("/proc", dir / "proc");
  // Followed, the link leads into /proc, which the system filter leaves out.
  ScanSettings settings = settingsFor(dir.path(), false, true);
  settings.followLinks = true;
  EXPECT_EQ(sorted(fullPaths(scan(settings))), sorted(under(dir.path(), {"", "plain"})));
}

using test_support::withMounts;

TEST(ScanPipelineTest, MountPointsOfKernelPseudoFileSystemsAreLeftOutOthersAreNot) {
  if (!test_support::canDropPrivileges()) GTEST_SKIP() << "needs root to mount";
  TempDir dir;
  makeTree(dir.path(), {"pseudo/", "memory/", "plain/sub/"});
  test_support::ChildResult child = withMounts({{"proc", dir / "pseudo"}, {"tmpfs", dir / "memory"}}, [&] {
    std::string out;
    for (const auto& p : sorted(fullPaths(scan(settingsFor(dir.path()))))) out += p + "\n";
    return out;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no mount") GTEST_SKIP() << "mounting is not allowed here";
  std::string expected;
  for (const auto& p : sorted(under(dir.path(), {"", "memory", "plain", "plain/sub"}))) expected += p + "\n";
  EXPECT_EQ(child.output, expected);
}

TEST(ScanPipelineTest, StayingOnOneDeviceKeepsOtherDevicesFoldersEmpty) {
  if (!test_support::canDropPrivileges()) GTEST_SKIP() << "needs root to mount";
  TempDir dir;
  makeTree(dir.path(), {"disk/inside.txt", "memory/", "plain/sub/a.txt"});
  test_support::ChildResult child = withMounts({{"tmpfs", dir / "memory"}}, [&] {
    test_support::makeTree(dir / "memory", {"deep/x.txt", "y.txt"});
    std::string out;
    for (bool stay : {false, true}) {
      ScanSettings settings = settingsFor(dir.path());
      settings.stayOnOneDevice = stay;
      ScanResult r = scan(settings);
      out += stay ? "stay:" : "cross:";
      for (const auto& f : r.folders) {
        out.append(" ").append(f.fullPath().substr(dir.path().size())).append("(").append(std::to_string(f.files.size())).append(")");
      }
      for (std::uint32_t id : r.otherDeviceFolders) out += " other=" + r.folders[id].name;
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

// A bind mount of a sibling is entered in full at both places, as find -P
// and du list it, its files carrying their identity so that they count
// once; one of an ancestor would enter itself and is kept empty, as the same
// folder. Links followed enter each real folder once.
TEST(ScanPipelineTest, BindMountsAreEnteredAtEveryPlaceButNeverInsideThemselves) {
  if (!test_support::canDropPrivileges()) GTEST_SKIP() << "needs root to mount";
  TempDir dir;
  makeTree(dir.path(), {"bindsrc/sub/g.txt", "mnt/", "a/up/"});
  test_support::writeFileContent(dir / "bindsrc/f.txt", "twelve bytes");
  test_support::ChildResult child =
      withMounts({{"bind", dir / "mnt", dir / "bindsrc"}, {"bind", dir / "a/up", dir.path()}}, [&] {
        std::string out;
        for (bool follow : {false, true}) {
          ScanSettings settings = settingsFor(dir.path());
          settings.followLinks = follow;
          RecordingJob job;
          ScanResult r = scan(settings, job);
          out += follow ? "follow:" : "plain:";
          for (const auto& f : r.folders) {
            out.append(" ").append(f.fullPath().substr(dir.path().size())).append("(");
            out.append(std::to_string(f.files.size())).append(")");
          }
          for (const auto& [folder, same] : r.sameFolders) {
            out.append(" same:").append(r.folders[folder].fullPath().substr(dir.path().size())).append("=");
            out.append(same == 0 ? "/" : r.folders[same].fullPath().substr(dir.path().size()));
          }
          std::set<std::pair<std::uint64_t, std::uint64_t>> identities;
          std::size_t names = 0;
          for (const auto& f : r.folders) {
            for (const SharedFileIdentity& shared : f.sharedFiles) {
              identities.insert({shared.device, shared.inode});
              ++names;
            }
          }
          out += " identities:" + std::to_string(identities.size()) + "/" + std::to_string(names);
          std::set<std::string> failures;  // in walk order, which follows the listing's
          for (const ScanFailure& f : job.failures) {
            failures.insert(f.site == FailureSite::FolderMetAgain ? " met-again:" + f.path.substr(dir.path().size())
                                                                  : " other");
          }
          for (const std::string& f : failures) out += f;
          out += "\n";
        }
        return out;
      });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no mount") GTEST_SKIP() << "mounting is not allowed here";
  const std::size_t cut = child.output.find('\n');
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(child.output.substr(0, cut + 1),
            "plain: (0) /a(0) /a/up(0) /bindsrc(1) /bindsrc/sub(1) /mnt(1) /mnt/sub(1) same:/a/up=/ "
            "identities:2/4 met-again:/a/up\n");
  // Which of the two places is entered first depends on the listing's order.
  const std::string follow = child.output.substr(cut + 1);
  EXPECT_TRUE(follow ==
                  "follow: (0) /a(0) /a/up(0) /bindsrc(1) /bindsrc/sub(1) /mnt(0) same:/a/up=/ same:/mnt=/bindsrc "
                  "identities:0/0 met-again:/a/up met-again:/mnt\n" ||
              follow ==
                  "follow: (0) /a(0) /a/up(0) /bindsrc(0) /mnt(1) /mnt/sub(1) same:/a/up=/ same:/bindsrc=/mnt "
                  "identities:0/0 met-again:/a/up met-again:/bindsrc\n")
      << follow;
}

TEST(ScanPipelineTest, StayingOnOneDeviceTellsDevicesApartWithoutAMount) {
  // Where nothing can be mounted: a followed link leads to /proc, which is
  // on a device of its own on every Linux machine, and another to a folder
  // outside the tree on the tree's own device.
  struct stat root, proc;
  if (stat("/proc/self", &proc) != 0) GTEST_SKIP() << "no /proc";
  TempDir dir;
  makeTree(dir.path(), {"tree/plain/sub/a.txt", "outside/o/b.txt"});
  ASSERT_EQ(stat(dir.path().c_str(), &root), 0);
  ASSERT_NE(root.st_dev, proc.st_dev);
  test_support::makeSymlink("/proc", dir / "tree/kernel");
  test_support::makeSymlink("../outside", dir / "tree/same-device");
  ScanSettings settings = settingsFor(dir / "tree", false, false);
  settings.followLinks = true;
  settings.stayOnOneDevice = true;
  RecordingJob job;
  ScanResult r = scan(settings, job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  std::string out;
  for (const auto& f : r.folders) {
    out += f.fullPath().substr(dir.path().size()) + "(" + std::to_string(f.files.size()) + ") ";
  }
  for (std::uint32_t id : r.otherDeviceFolders) out += "other=" + r.folders[id].fullPath().substr(dir.path().size());
  EXPECT_EQ(out,
            "/tree(0) /tree/kernel(0) /tree/plain(0) /tree/plain/sub(1) /tree/same-device(0) /tree/same-device/o(1) "
            "other=/tree/kernel");
  EXPECT_TRUE(job.failures.empty());
  EXPECT_EQ(r.excludedItems, 0u);
}

// Runs the scan as an unprivileged user; the result as text, one folder a
// line with its files ("name[size|time]"), then the counts and problems.
std::string scanUnprivileged(const ScanSettings& settings) {
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    RecordingJob job;
    ScanResult r = scan(settings, job);
    std::string out;
    const std::string& root = settings.rootFolder;
    for (const auto& f : r.folders) {
      out += f.fullPath().substr(root.size()) + ":";
      for (const auto& file : f.files) out += " " + file.name + "[" + (file.hasSize() ? std::to_string(file.size()) : std::string()) + "]";
      out += "\n";
    }
    out += "unlisted:";
    for (std::uint32_t id : r.unlistedFolders) out += " " + r.folders[id].name;
    out += "\nunreadable: " + std::to_string(r.unreadableItems) + "\n";
    out += "walk problems: " + std::to_string(job.failuresIn(JobPhase::FindingFolders).size()) +
           ", read problems: " + std::to_string(job.failuresIn(JobPhase::ReadingFiles).size()) + "\n";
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
  makeTree(dir.path(), {"a/a1/f.txt", "locked/inner/", "listable/s1/", "listable/f.txt", "z/z.txt"});
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
  ASSERT_EQ(chmod((dir / "listable").c_str(), 0444), 0);
  for (bool filters : {true, false}) {
    SCOPED_TRACE(filters);
    EXPECT_EQ(scanUnprivileged(settingsFor(dir.path(), filters, filters)),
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

TEST(ScanPipelineTest, RootThatCannotBeReadFailsTheScan) {
  TempDir dir;
  makeTree(dir.path(), {"locked/inside/"});
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
  EXPECT_EQ(scan(settingsFor(dir / "missing")).outcome, ScanResult::Outcome::RootUnreadable);
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    ScanResult r = scan(settingsFor(dir / "locked"));
    return std::to_string(static_cast<int>(r.outcome)) + " " + std::to_string(r.folders.size()) + " " +
           r.failure.systemMessage;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  EXPECT_EQ(child.output, std::to_string(static_cast<int>(ScanResult::Outcome::RootUnreadable)) +
                              " 0 Permission denied");
}

// A tree with links to files and to a folder outside the tree; with loops
// also to an ancestor, to the folder itself, and a broken one.
void makeLinkedTree(const TempDir& dir, bool withLoops) {
  makeTree(dir.path(), {"tree/a/x/one.bin", "tree/b/two.bin", "outside/o/three.bin", "tree/c/"});
  test_support::writeFile(dir / "tree/a/x/one.bin", 1000);
  test_support::writeFile(dir / "tree/b/two.bin", 20);
  test_support::writeFile(dir / "outside/o/three.bin", 300);
  test_support::makeSymlink("../a/x/one.bin", dir / "tree/b/file-link");
  test_support::makeSymlink("../../outside", dir / "tree/c/outside-link");
  if (withLoops) {
    test_support::makeSymlink("..", dir / "tree/a/parent-link");
    test_support::makeSymlink(".", dir / "tree/a/self-link");
    test_support::makeSymlink("nowhere", dir / "tree/b/broken");
  }
}

TEST(ScanPipelineTest, LinksNotFollowedGiveTheTotalsOfFindWithoutFollowing) {
  TempDir dir;
  makeLinkedTree(dir, true);
  test_support::makeSymlink("../a", dir / "tree/b/sibling-link");
  RecordingJob job;
  ScanResult r = scan(settingsFor(dir / "tree", false, false), job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(totalsOf(r), findTotals("-P", dir / "tree"));
  EXPECT_TRUE(job.failuresIn(JobPhase::FindingFolders).empty());
  EXPECT_EQ(r.unreadableItems, 0u);
}

TEST(ScanPipelineTest, LinksFollowedEnterEachRealFolderOnce) {
  TempDir dir;
  makeLinkedTree(dir, false);
  ScanSettings settings = settingsFor(dir / "tree", false, false);
  settings.followLinks = true;
  ScanResult r = scan(settings);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(totalsOf(r), findTotals("-L", dir / "tree"));

  // With loops: every link that would lead back is a file, the link itself,
  // with one line each; every real folder is entered once.
  TempDir loops;
  makeLinkedTree(loops, true);
  settings.rootFolder = loops / "tree";
  RecordingJob job;
  r = scan(settings, job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  std::set<std::string> realFolders;
  for (const auto& f : r.folders) {
    char* real = realpath(f.fullPath().c_str(), nullptr);
    ASSERT_TRUE(real);
    EXPECT_TRUE(realFolders.insert(real).second) << real << " entered twice";
    std::free(real);
  }
  EXPECT_EQ(realFolders.size(), 7u);  // tree, a, a/x, b, c, outside, outside/o
  EXPECT_FALSE(job.failuresIn(JobPhase::FindingFolders).empty());
  for (const auto& p : job.failuresIn(JobPhase::FindingFolders)) EXPECT_EQ(p.site, FailureSite::FolderLinkNotEntered);
  // The broken link keeps empty size and time, and counts as unreadable.
  EXPECT_EQ(r.unreadableItems, 1u);
}

TEST(ScanPipelineTest, DiamondOfLinksStaysBounded) {
  // 19 folders, each with two links to the next: 2^19 paths when followed blindly.
  TempDir dir;
  // Made last to first: a file system that lists in the reverse order of
  // making (tmpfs) then lists d0 first, so that links reach the later ones
  // before the walk does, as in nearly every other order.
  for (int i = 19; i >= 0; --i) makeTree(dir.path(), {std::string("d").append(std::to_string(i)).append("/")});
  for (int i = 0; i < 19; ++i) {
    const std::string next = std::string("../d").append(std::to_string(i + 1));
    test_support::makeSymlink(next, dir / std::string("d").append(std::to_string(i)).append("/left"));
    test_support::makeSymlink(next, dir / std::string("d").append(std::to_string(i)).append("/right"));
  }
  for (bool follow : {false, true}) {
    ScanSettings settings = settingsFor(dir.path());
    settings.followLinks = follow;
    RecordingJob job;
    ScanResult r = scan(settings, job);
    ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
    // Each of the 20 folders once where it is entered, and at most once more
    // where it is met again as a plain folder.
    EXPECT_LE(r.folders.size(), follow ? 41u : 21u);
    EXPECT_GE(r.folders.size(), 21u);
    if (!follow) {
      EXPECT_TRUE(job.failures.empty());
      continue;
    }
    // The links to a folder entered already are named as links; the plain
    // folders at the root that were entered through links first are named
    // as folders, one line each for the records kept empty.
    std::size_t metAgain = 0;
    for (const ScanFailure& f : job.failures) {
      const bool atRoot = f.path.rfind('/') == dir.path().size();
      EXPECT_EQ(f.site, atRoot ? FailureSite::FolderMetAgain : FailureSite::FolderLinkNotEntered) << f.path;
      if (atRoot) {
        ++metAgain;
        EXPECT_TRUE(f.otherPath.ends_with("/left") || f.otherPath.ends_with("/right")) << f.otherPath;
      }
    }
    EXPECT_EQ(r.folders.size(), 21u + metAgain);  // the root, the 20 entered once, those kept empty
    EXPECT_GT(metAgain, 0u);
  }
}

TEST(ScanPipelineTest, TheKernelsProcessFolderWithSystemItemsStaysBounded) {
  // /proc holds links to every process's root and working folder, and to
  // the reader's own process: none of them is entered, so each folder is
  // recorded once, at the path that names it without a link.
  struct stat st;
  if (stat("/proc/self", &st) != 0) GTEST_SKIP() << "no /proc";
  ScanResult r = scan(settingsFor("/proc", false, false));
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  std::set<std::string> paths;
  std::size_t checked = 0;
  for (const auto& f : r.folders) {
    const std::string path = f.fullPath();
    EXPECT_TRUE(paths.insert(path).second) << path << " recorded twice";
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) continue;  // a process that has ended since
    EXPECT_EQ(std::string(real), path) << "entered through a link";
    std::free(real);
    ++checked;
  }
  EXPECT_GT(checked, 10u);
  EXPECT_EQ(paths.count("/proc/self"), 0u);
  EXPECT_EQ(paths.count("/proc/1/root"), 0u);
}

// Makes a chain of folders `depth` deep below the open folder fd (closed
// here), each named "d", and gives the deepest one open, or -1; works
// relative to open folders, as no path can name the deep ones.
int openNewChain(int fd, int depth) {
  for (int i = 0; i < depth && fd >= 0; ++i) {
    int next = mkdirat(fd, "d", 0755) == 0 ? openat(fd, "d", O_RDONLY | O_DIRECTORY) : -1;
    close(fd);
    fd = next;
  }
  return fd;
}

// Such a chain below root with a file at the bottom.
void makeDeepChain(const std::string& root, int depth) {
  int fd = openNewChain(open(root.c_str(), O_RDONLY | O_DIRECTORY), depth);
  ASSERT_GE(fd, 0);
  int file = openat(fd, "bottom.txt", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(file, 0);
  close(file);
  close(fd);
}

// Removes such a chain: moves its second level up in place of the first,
// again and again, so that no deep path is ever needed.
void removeDeepChain(const std::string& top) {
  const std::string spare = top + ".spare";
  for (;;) {
    if (rename((top + "/d").c_str(), spare.c_str()) != 0) break;
    test_support::removeTree(top);
    if (rename(spare.c_str(), top.c_str()) != 0) break;
  }
  test_support::removeTree(top);
}

TEST(ScanPipelineTest, TreeDeeperThanThePathLimitIsRecordedWhole) {
  TempDir dir;
  constexpr int kDepth = 2100;  // some 4,200 bytes of path: beyond the system's limit
  makeTree(dir.path(), {"deep/"});
  makeDeepChain(dir / "deep", kDepth);
  ScanResult r = scan(settingsFor(dir / "deep"));
  removeDeepChain(dir / "deep/d");
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  ASSERT_EQ(r.folders.size(), static_cast<std::size_t>(kDepth + 1));
  EXPECT_EQ(r.unreadableItems, 0u);
  const FolderRecord& bottom = r.folders.back();
  ASSERT_EQ(bottom.files.size(), 1u);
  EXPECT_EQ(bottom.files[0].name, "bottom.txt");
  EXPECT_EQ(bottom.fullPath().size(), (dir / "deep").size() + 2 * kDepth);
}

TEST(ScanPipelineTest, ASubfolderPastThePathLimitKeepsItsSiblings) {
  // Deep in a tree, one of 21 subfolders has a name that takes its path
  // past the system's limit; it and everything after it in listing order
  // are recorded, each with its file.
  TempDir dir;
  makeTree(dir.path(), {"deep/"});
  const std::string top = dir / "deep";
  const int depth = static_cast<int>((PATH_MAX - 200 - top.size()) / 2);
  const std::string longName(250, 'L');
  int fd = openNewChain(open(top.c_str(), O_RDONLY | O_DIRECTORY), depth);
  ASSERT_GE(fd, 0);
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back(std::string("s").append(std::to_string(i)));
  names.insert(names.begin() + 10, longName);
  for (const std::string& name : names) {
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(sub, 0);
    int file = openat(sub, "f.txt", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    close(file);
    if (name == longName) {
      ASSERT_EQ(mkdirat(sub, "inner", 0755), 0);
    }
    close(sub);
  }
  close(fd);
  const std::size_t parentPath = top.size() + 2 * static_cast<std::size_t>(depth);
  ASSERT_LT(parentPath + 1 + names.back().size(), static_cast<std::size_t>(PATH_MAX));
  ASSERT_GT(parentPath + 1 + longName.size(), static_cast<std::size_t>(PATH_MAX));

  RecordingJob job;
  ScanResult r = scan(settingsFor(top), job);
  removeDeepChain(top + "/d");
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_TRUE(job.failures.empty());
  EXPECT_EQ(r.unreadableItems, 0u);
  ASSERT_EQ(r.folders.size(), static_cast<std::size_t>(depth) + 1 + names.size() + 1);
  std::set<std::string> recorded;
  for (const auto& f : r.folders) {
    if (f.path.size() + 2 < parentPath) continue;  // the chain above the deepest "d"
    std::string name = f.name == "inner" ? f.path.substr(f.path.rfind('/') + 1) + "/inner" : f.name;
    recorded.insert(name + (f.files.size() == 1 && f.files[0].name == "f.txt" ? " with its file" : ""));
  }
  std::set<std::string> expected{"d", longName + "/inner"};
  for (const std::string& name : names) expected.insert(name + " with its file");
  EXPECT_EQ(recorded, expected);
}

TEST(ScanPipelineTest, FolderOfTwoHundredThousandEntriesIsReadWhole) {
  TempDir dir;
  makeTree(dir.path(), {"big/", "small/s.txt"});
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
  RecordingJob job;
  ScanResult r = scan(settingsFor(dir.path()), job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  const FolderRecord* big = nullptr;
  for (const auto& f : r.folders) {
    if (f.name == "big") big = &f;
  }
  ASSERT_TRUE(big);
  ASSERT_EQ(big->files.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(big->files.front().name, "f000000");
  EXPECT_EQ(big->files.back().name, "f199999");
  EXPECT_EQ(job.pathsOf(JobPhase::ReadingFiles).size(), static_cast<std::size_t>(kEntries) + 1);
}

}  // namespace

namespace {

// The exclude tree, against the totals of find pruning the same items.
TEST(ScanPipelineTest, ExcludedItemsGiveTheTotalsOfFindThatPrunesThem) {
  TempDir dir;
  ScanResult r = scan(makeExcludeTree(dir));
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  const std::string root = dir.path();
  EXPECT_EQ(totalsOf(r),
            findTotals("-P", root,
                       "\\( -name node_modules -o -name .git -o -path '" + root + "/photos/cache' \\) -prune -o "
                       "-not -name '*.tmp'"));
}

}  // namespace

namespace {

TEST(ScanPipelineTest, ARealTreeGivesTheTotalsOfFind) {
  // A tree nobody here wrote, every item included.
  const std::string root = "/usr/share";
  struct stat st;
  if (stat(root.c_str(), &st) != 0) GTEST_SKIP() << "no " << root;
  ScanResult r = scan(settingsFor(root, false, false));
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(r.unreadableItems, 0u);
  EXPECT_EQ(totalsOf(r), findTotals("-P", root));
}

}  // namespace

namespace {

TEST(ScanPipelineTest, RunningShortOfDescriptorsOnlyDelaysTheScan) {
  TempDir dir;
  std::vector<std::string> items;
  for (int i = 0; i < 100; ++i) items.push_back(std::string("f").append(std::to_string(i)).append("/x.txt"));
  makeTree(dir.path(), items);
  test_support::ChildResult child = test_support::runInChild([&] {
    scan(settingsFor(dir.path()));  // the collation data is loaded once, with descriptors to spare
    int lowestFree = dup(0);
    close(lowestFree);
    // Room for the root and two more folders at a time, for sixteen workers.
    rlimit few{static_cast<rlim_t>(lowestFree + 3), static_cast<rlim_t>(lowestFree + 3)};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) return std::string("no limit");
    ScanSettings settings = settingsFor(dir.path());
    settings.scanThreads = 16;
    ScanResult r = scan(settings);
    return std::to_string(r.folders.size()) + " folders, " + std::to_string(r.unreadableItems) + " unreadable";
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no limit") GTEST_SKIP() << "the descriptor limit cannot be set here";
  EXPECT_EQ(child.output, "101 folders, 0 unreadable");
}

// Descriptors that something else takes in the middle of a scan, with
// plenty at its start, are waited for: the scan reads everything once they
// come back.
TEST(ScanPipelineTest, DescriptorsTakenMidScanAreWaitedFor) {
  TempDir dir;
  std::vector<std::string> items;
  for (int i = 0; i < 30; ++i) {
    for (int j = 0; j < 10; ++j) {
      items.push_back(std::string("d").append(std::to_string(i)).append("/e").append(std::to_string(j)).append("/f"));
    }
  }
  makeTree(dir.path(), items);
  test_support::ChildResult child = test_support::runInChild([&] {
    scan(settingsFor(dir.path()));  // the collation data is loaded once, with descriptors to spare
    rlimit few{512, 512};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) return std::string("no limit");
    std::mutex mutex;
    std::vector<int> taken;
    std::atomic<bool> allTaken{false};
    std::atomic<int> opened{0};
    // Started before the descriptors go: a sanitizer's check of a new
    // thread's type needs some.
    std::thread giveBack([&] {
      while (!allTaken) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      std::lock_guard<std::mutex> lock(mutex);
      for (int fd : taken) close(fd);
    });
    ScanHooks hooks;
    hooks.beforeOpeningFolder = [&](const std::string&) {
      if (++opened != 40) return;
      // Every descriptor left, held longer than a few retries could wait.
      std::lock_guard<std::mutex> lock(mutex);
      for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
      allTaken = true;
    };
    ScanSettings settings = settingsFor(dir.path());
    settings.scanThreads = 8;
    RecordingJob job;
    ScanResult r = scan(settings, job, hooks);
    allTaken = true;  // had the hook not run, the thread ends all the same
    giveBack.join();
    return std::to_string(taken.size() > 0) + " " + std::to_string(r.folders.size()) + " folders, " +
           std::to_string(r.unreadableItems) + " unreadable";
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no limit") GTEST_SKIP() << "the descriptor limit cannot be set here";
  EXPECT_EQ(child.output, "1 331 folders, 0 unreadable");
}

// A deep and wide tree under `ulimit -n 16` (and tighter): every folder and
// file is recorded, none unreadable, whatever the number of workers; only
// when no descriptor can be had at all does the scan end, never with a page
// of what it could read.
TEST(ScanPipelineTest, ADescriptorLimitNeverLosesItems) {
  TempDir dir;
  std::vector<std::string> items;
  std::function<void(const std::string&, int)> grow = [&](const std::string& folder, int depth) {
    for (int i = 0; i < 3; ++i) items.push_back(folder + "file" + std::to_string(i));
    if (depth == 0) return;
    for (int i = 0; i < 5; ++i) grow(folder + "d" + std::to_string(i) + "/", depth - 1);
  };
  grow("", 4);  // 781 folders, 2,343 files
  makeTree(dir.path(), items);
  const ScanResult unlimited = scan(settingsFor(dir.path()));
  ASSERT_EQ(unlimited.folders.size(), 781u);
  struct Case {
    std::string name;
    int spare;  // descriptors above the lowest free one; -1: a limit of 16 in all
    unsigned threads;
    std::string expected;
  };
  const std::string whole = "complete, 781 folders, 2343 files, 0 unreadable";
  const std::vector<Case> cases = {
      {"ulimit -n 16, sixteen workers", -1, 16, whole},
      {"ulimit -n 16, the default workers", -1, 0, whole},
      {"room for one folder", 1, 16, whole},
      {"no descriptor at all", 0, 4, "ended: Too many open files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ChildResult child = test_support::runInChild([&] {
      scan(settingsFor(dir.path()));  // the collation data is loaded once, with descriptors to spare
      // The undefined-behaviour sanitizer checks an object's type once per
      // type, with a probe that takes descriptors: done here while there are some.
      try {
        throw std::system_error(std::make_error_code(std::errc::too_many_files_open), "none");
      } catch (const std::exception& e) {
        // As the scan reads what ended it.
        if (dynamic_cast<const std::bad_alloc*>(&e) == nullptr && e.what() == nullptr) return std::string("none");
      }
      // And as a scan that ends early frees what it holds, on a thread of its
      // own, whose type is checked when that thread runs: waited for here.
      RecordingJob cancelled;
      cancelled.cancel = true;
      // (A flag, not a promise: a promise's own result is such a type.)
      std::atomic<bool> freed{false};
      ScanHooks hooks;
      hooks.leftoversFreed = [&freed] { freed = true; };
      scan(settingsFor(dir.path()), cancelled, hooks);
      while (!freed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      int lowestFree = dup(0);
      close(lowestFree);
      rlim_t limit = c.spare < 0 ? 16 : static_cast<rlim_t>(lowestFree + c.spare);
      if (limit <= static_cast<rlim_t>(lowestFree) && c.spare != 0) return std::string("no room");
      rlimit few{limit, limit};
      if (setrlimit(RLIMIT_NOFILE, &few) != 0) return std::string("no limit");
      ScanSettings settings = settingsFor(dir.path());
      settings.scanThreads = c.threads;
      ScanResult r = scan(settings);
      if (r.outcome == ScanResult::Outcome::Ended) {
        bool named = r.endedBy.systemMessage.find("Too many open files") != std::string::npos;
        return std::string("ended: ") + (named ? "Too many open files" : r.endedBy.systemMessage);
      }
      if (r.outcome != ScanResult::Outcome::Complete) return std::string("not complete");
      std::uint64_t files = 0;
      for (const auto& f : r.folders) files += f.files.size();
      return "complete, " + std::to_string(r.folders.size()) + " folders, " + std::to_string(files) + " files, " +
             std::to_string(r.unreadableItems) + " unreadable";
    });
    ASSERT_TRUE(child.exitedNormally) << child.error;
    if (child.output == "no limit" || child.output == "no room") {
      std::cout << "skipped: " << child.output << "\n";
      continue;
    }
    EXPECT_EQ(child.output, c.expected);
  }
}

}  // namespace
