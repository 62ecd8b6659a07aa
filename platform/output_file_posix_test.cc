#include "platform/output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <string_view>

#include "platform/signals.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace platform {
namespace {

using test_support::listSorted;
using test_support::readFileContent;
using test_support::writeFileContent;

// Opens target, writes the parts and commits: the first failure, if any.
OutputStatus writeWhole(OutputFile& file, const std::string& target, std::initializer_list<std::string_view> parts) {
  OutputStatus step = file.open(target);
  for (std::string_view part : parts) {
    if (step) step = file.write(part);
  }
  if (step) step = file.commit();
  return step;
}

// A failure as "PHASE OLD-FILE DESCRIPTION", to compare in one piece.
std::string describe(const OutputFailure& failure) {
  return std::to_string(static_cast<int>(failure.phase)) + " " + std::to_string(static_cast<int>(failure.oldFile)) +
         " " + failure.description;
}

// Writes text to target through an OutputFile: "ok", or the error.
std::string replace(const std::string& target, const std::string& text) {
  OutputFile file;
  OutputStatus written = writeWhole(file, target, {text});
  return written ? "ok" : written.error().description;
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

// The temporary files a replacement of page.html may leave, beside it or in
// the temporary folder.
std::vector<std::string> temporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : listSorted(folder)) {
    if (name.find("lumenfold-") != std::string::npos) found.push_back(name);
  }
  return found;
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::makeTree(dir.path(), {"out/", "tmp/"});
    chmod((dir / "tmp").c_str(), 0777);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  test_support::TempDir dir;
  std::string out = dir / "out";
  std::string page = dir / "out/page.html";
};

TEST_F(OutputFileTest, ReplacesByRenameOrInPlaceKeepingOwnerModeAndLinks) {
  // A new page, then an old one with one link: renamed into place with the old mode.
  ASSERT_EQ(replace(page, "one"), "ok");
  chmod(page.c_str(), 0640);
  ino_t first = statOf(page).st_ino;
  ASSERT_EQ(replace(page, "two"), "ok");
  EXPECT_EQ(readFileContent(page), "two");
  EXPECT_NE(statOf(page).st_ino, first);
  EXPECT_EQ(statOf(page).st_mode & 07777, 0640u);

  // A second link: the page is copied over in place, so both names see it.
  std::string other = dir / "other.html";
  ASSERT_EQ(link(page.c_str(), other.c_str()), 0);
  ino_t linked = statOf(page).st_ino;
  ASSERT_EQ(replace(page, "three"), "ok");
  EXPECT_EQ(statOf(page).st_ino, linked);
  EXPECT_EQ(readFileContent(other), "three");
  EXPECT_EQ(statOf(page).st_mode & 07777, 0640u);
  EXPECT_TRUE(temporaries(out).empty());
  EXPECT_TRUE(temporaries(dir / "tmp").empty());
}

// A page of another user with one link is renamed over: the new page is the
// caller's, so the old owner cannot read or change it; with a second link
// the old file is written in place and keeps its owner.
TEST_F(OutputFileTest, APageOfAnotherUserBecomesTheCallersUnlessItHasMoreLinks) {
  if (!test_support::canDropPrivileges()) GTEST_SKIP() << "needs root to own files as another user";
  for (bool secondLink : {false, true}) {
    SCOPED_TRACE(secondLink);
    writeFileContent(page, "old");
    ASSERT_EQ(chown(page.c_str(), 65534, 65534), 0);
    chmod(page.c_str(), 0640);
    std::string other = dir / "other.html";
    unlink(other.c_str());
    if (secondLink) {
      ASSERT_EQ(link(page.c_str(), other.c_str()), 0);
    }
    ASSERT_EQ(replace(page, "new"), "ok");
    struct stat st = statOf(page);
    EXPECT_EQ(readFileContent(page), "new");
    EXPECT_EQ(st.st_uid, secondLink ? 65534u : geteuid());
    EXPECT_EQ(st.st_gid, secondLink ? 65534u : getegid());
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (secondLink) {
      EXPECT_EQ(readFileContent(other), "new");
    }
  }
}

// The new page takes the old page's permissions unless they let group or
// others write where the umask would not; special bits never carry over.
TEST_F(OutputFileTest, TheOldModeCarriesOverOnlyWithinTheUmask) {
  struct Case {
    mode_t oldMode, mask, expected;
  };
  const std::vector<Case> cases = {
      {0640, 022, 0640}, {0604, 077, 0604}, {0666, 077, 0600},  {0666, 022, 0644},
      {0664, 002, 0664}, {0666, 002, 0664}, {04755, 022, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.oldMode) + " " + std::to_string(c.mask));
    writeFileContent(page, "old");
    chmod(page.c_str(), c.oldMode);
    mode_t before = umask(c.mask);
    std::string result = replace(page, "new");
    umask(before);
    ASSERT_EQ(result, "ok");
    EXPECT_EQ(statOf(page).st_mode & 07777, c.expected);
  }
}

// In a sticky folder that everyone may write, what another user put there is
// never followed or replaced: a link to a file of root's in a root-only
// folder, a link that leads nowhere yet, a page of that user's. The job is
// refused with a message and nothing changes; what the caller or the
// folder's owner put there is used as usual.
TEST_F(OutputFileTest, WhatAStrangerPutInASharedStickyFolderIsRefused) {
  if (!test_support::canDropPrivileges()) GTEST_SKIP() << "needs root to act as two users";
  const std::string shared = dir / "shared", secret = dir / "secret";
  const std::string secretFile = secret + "/passwd", target = shared + "/share.html";
  struct Case {
    std::string name;
    std::function<void()> plant;  // run as user 65534 unless the case says otherwise
    bool asCaller;                // planted by the caller (root) instead
    bool refused;
  };
  auto linkTo = [&](const std::string& to) { return [&, to] { test_support::makeSymlink(to, target); }; };
  const std::vector<Case> cases = {
      {"a stranger's link to root's file", linkTo(secretFile), false, true},
      {"a stranger's link that leads nowhere", linkTo(secret + "/new.html"), false, true},
      {"a stranger's page", [&] { writeFileContent(target, "theirs"); }, false, true},
      {"the caller's own link", linkTo(secretFile), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::removeTree(shared);
    test_support::removeTree(secret);
    test_support::makeTree(dir.path(), {"shared/", "secret/"});
    chmod(shared.c_str(), 01777);
    chmod(secret.c_str(), 0700);
    writeFileContent(secretFile, "root's");
    if (c.asCaller) {
      c.plant();
    } else {
      auto plant = c.plant;
      ASSERT_TRUE(test_support::runUnprivileged([plant] {
                    plant();
                    return std::string();
                  }).exitedNormally);
    }
    OutputFile file;
    OutputStatus done = writeWhole(file, target, {"root's snapshot"});
    EXPECT_EQ(done.ok(), !c.refused) << done.error().description;
    if (c.refused) {
      EXPECT_EQ(done.error().phase, OutputPhase::Open);
      EXPECT_NE(done.error().description.find("another user"), std::string::npos) << done.error().description;
      EXPECT_EQ(readFileContent(secretFile), "root's");
      EXPECT_EQ(listSorted(secret), (std::vector<std::string>{"passwd"}));
      EXPECT_TRUE(temporaries(shared).empty());
    } else {
      EXPECT_EQ(readFileContent(secretFile), "root's snapshot");
    }
  }
  // The folder's owner may leave a page there for the caller to replace.
  test_support::removeTree(shared);
  test_support::makeTree(dir.path(), {"shared/"});
  chmod(shared.c_str(), 01777);
  writeFileContent(target, "owner's");
  ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
  EXPECT_EQ(replace(target, "new"), "ok");
  EXPECT_EQ(statOf(target).st_uid, geteuid());
}

// Jobs writing one page at once all succeed, and the page is always one of
// their pages whole: no job's sweep of stale temporary files takes another
// job's file, from its first moment to its rename.
TEST_F(OutputFileTest, ConcurrentJobsOnOnePageAllSucceed) {
  constexpr int kJobs = 16, kRounds = 30;
  std::vector<pid_t> children;
  for (int job = 0; job < kJobs; ++job) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string text(64 * 1024, static_cast<char>('a' + job));
      int failures = 0;
      for (int round = 0; round < kRounds; ++round) {
        if (replace(page, text) != "ok") ++failures;
      }
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  int failedJobs = 0;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedJobs;
  }
  EXPECT_EQ(failedJobs, 0);
  const std::string last = readFileContent(page);
  ASSERT_EQ(last.size(), 64u * 1024);
  EXPECT_EQ(last, std::string(last.size(), last[0]));
  EXPECT_TRUE(temporaries(out).empty());
}

// Run as an unprivileged user in a folder it cannot add files to: a page it
// may write is replaced through the temporary folder; otherwise the message
// names what refused, and nothing changes.
TEST_F(OutputFileTest, AReadOnlyFolderAsUnprivilegedUser) {
  struct Case {
    std::string name;
    bool pageExists;
    bool pageWritable;
    std::string result;  // "ok", or the start of the error
  };
  const std::vector<Case> cases = {
      {"writable page", true, true, "ok"},
      {"read-only page", true, false, page + ": Permission denied (and its folder takes no new file"},
      {"new page", false, false, out + ": Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(out.c_str(), 0755);
    unlink(page.c_str());
    if (c.pageExists) {
      writeFileContent(page, "old");
      if (c.pageWritable) {
        ASSERT_EQ(chown(page.c_str(), getuid() == 0 ? 65534 : getuid(), static_cast<gid_t>(-1)), 0);
      }
      chmod(page.c_str(), c.pageWritable ? 0644 : 0444);
    }
    chmod(out.c_str(), 0555);
    std::string target = page;
    test_support::ChildResult child = test_support::runUnprivileged([target] { return replace(target, "new"); });
    chmod(out.c_str(), 0755);
    ASSERT_TRUE(child.exitedNormally) << child.error;
    EXPECT_TRUE(child.output.starts_with(c.result)) << child.output;
    if (c.result == "ok") {
      EXPECT_EQ(readFileContent(page), "new");
    } else if (c.pageExists) {
      EXPECT_EQ(readFileContent(page), "old");
    }
    EXPECT_TRUE(temporaries(out).empty());
    EXPECT_TRUE(temporaries(dir / "tmp").empty());
  }
}

TEST_F(OutputFileTest, StaleTemporariesGoLockedOnesStay) {
  writeFileContent(page, "old");
  std::string stale = out + "/.page.html.lumenfold-AbC123.tmp";
  std::string busy = out + "/.page.html.lumenfold-XyZ789.tmp";
  std::string otherPage = out + "/.other.html.lumenfold-AbC123.tmp";
  for (const std::string& path : {stale, busy, otherPage}) writeFileContent(path, "partial");
  int held = open(busy.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  OutputFile file;
  OutputStatus opened = file.open(page);
  ASSERT_TRUE(opened) << opened.error().description;
  // Its own temporary file is locked while it writes.
  std::vector<std::string> during = temporaries(out);
  ASSERT_EQ(during.size(), 3u);
  ASSERT_TRUE(file.write("new"));
  file.discard();
  close(held);

  EXPECT_EQ(readFileContent(page), "old");
  EXPECT_EQ(temporaries(out), (std::vector<std::string>{".other.html.lumenfold-AbC123.tmp",
                                                        ".page.html.lumenfold-XyZ789.tmp"}));
}

// Each step that fails says which it was and what became of the old page.
TEST_F(OutputFileTest, FailuresNameTheirStepAndTheOldPage) {
  struct Case {
    std::string name;
    std::string target;
    std::function<void()> before;  // in the child, before the page is opened
    OutputPhase phase;
    OldFile oldFile;
    std::string error;
  };
  const std::string fifo = dir / "fifo";
  test_support::makeFifo(fifo);
  auto fileSizeLimit = [] {
    keepRunningPastFileSizeLimit();
    struct rlimit limit {
      1024, 1024
    };
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  const std::vector<Case> cases = {
      {"folder missing", dir / "nope/page.html", [] {}, OutputPhase::Open, OldFile::None,
       dir / "nope: No such file or directory"},
      {"page over the file size limit", page, fileSizeLimit, OutputPhase::Write, OldFile::Kept,
       page + ": File too large"},
      {"a pipe whose reader is gone", fifo,
       [fifo] {
         keepRunningOnBrokenPipes();
         // A reader that goes at once, so that the write meets a closed pipe.
         if (fork() == 0) {
           int fd = ::open(fifo.c_str(), O_RDONLY);
           close(fd);
           _exit(0);
         }
       },
       OutputPhase::Write, OldFile::None, fifo + ": Broken pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileContent(page, "old");
    auto before = c.before;
    std::string target = c.target;
    test_support::ChildResult child = test_support::runInChild([before, target] {
      before();
      OutputFile file;
      std::string big(1 << 20, 'x');
      OutputStatus done = writeWhole(file, target, {big, big});
      if (done) return std::string("ok");
      return describe(done.error());
    });
    ASSERT_TRUE(child.exitedNormally) << child.error;
    EXPECT_EQ(child.output, std::to_string(static_cast<int>(c.phase)) + " " +
                                std::to_string(static_cast<int>(c.oldFile)) + " " + c.error);
    EXPECT_EQ(readFileContent(page), "old");
    EXPECT_TRUE(temporaries(out).empty());
  }

  // A read-only file system refuses the page at once, and says so.
  if (!test_support::canDropPrivileges()) return;
  const std::string frozen = dir / "frozen";
  test_support::makeTree(dir.path(), {"frozen/"});
  test_support::ChildResult child = test_support::runInChild([frozen] {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", frozen.c_str(), "tmpfs", 0, "size=1m") != 0) {
      return std::string("no mount");
    }
    writeFileContent(frozen + "/page.html", "old");
    if (mount(nullptr, frozen.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return std::string("no mount");
    OutputFile file;
    OutputStatus opened = file.open(frozen + "/page.html");
    if (opened) return std::string("opened");
    return describe(opened.error()) + " | " + readFileContent(frozen + "/page.html");
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output != "no mount") {
    EXPECT_EQ(child.output, "0 1 " + frozen +
                                "/page.html: Read-only file system (and its folder takes no new file: Read-only "
                                "file system) | old");
  }
}

// A copy in place (a page with a second link; a page of its own in a folder
// that takes no new file) first makes sure the new page fits: on a nearly
// full file system, or past a file size limit, the old page stays whole and
// the temporary file goes.
TEST_F(OutputFileTest, ACopyInPlaceThatDoesNotFitKeepsTheOldPageWhole) {
  struct Case {
    std::string name;
    bool smallFileSystem;  // else: a file size limit
    bool secondLink;       // else: the page in a folder that takes no new file, written as user 65534
  };
  const std::vector<Case> cases = {
      {"second link, file size limit", false, true},
      {"read-only folder, file size limit", false, false},
      {"second link, full file system", true, true},
      {"read-only folder, full file system", true, false},
  };
  constexpr std::size_t kOld = 256 * 1024, kNew = 640 * 1024;
  const std::string oldText(kOld, 'o');
  const std::string newText(kNew, 'n');
  const std::string small = dir / "small";
  test_support::makeTree(dir.path(), {"small/"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.smallFileSystem && !test_support::canDropPrivileges()) continue;
    const std::string folder = c.smallFileSystem ? small + "/out" : out;
    const std::string target = folder + "/page.html";
    const bool secondLink = c.secondLink;
    const bool smallFileSystem = c.smallFileSystem;
    const std::string tmp = dir / "tmp";
    test_support::ChildResult child = test_support::runInChild([&] {
      if (smallFileSystem) {
        // A file system of its own, 1 MiB, seen by this child only.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0) {
          return std::string("no mount: ") + std::strerror(errno);
        }
        mkdir(folder.c_str(), 0755);
      }
      chmod(folder.c_str(), 0755);
      unlink(target.c_str());
      unlink((folder + "/other.html").c_str());
      writeFileContent(target, oldText);
      // Beside the page (a second link) the temporary file itself leaves
      // too little room; elsewhere a filler does.
      if (smallFileSystem && !secondLink) writeFileContent(folder + "/filler", std::string(2 * kOld, 'f'));
      if (secondLink ? link(target.c_str(), (folder + "/other.html").c_str()) != 0
                     : chown(target.c_str(), 65534, 65534) != 0) {
        return std::string("cannot set up the page: ") + std::strerror(errno);
      }
      if (!secondLink) chmod(folder.c_str(), 0555);
      if (!secondLink && getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        return std::string("cannot drop privileges");
      }
      OutputFile file;
      std::string result;
      if (OutputStatus opened = file.open(target); !opened) return "open: " + opened.error().description;
      if (OutputStatus written = file.write(newText); !written) return "write: " + written.error().description;
      if (!smallFileSystem) {
        keepRunningPastFileSizeLimit();
        struct rlimit limit {
          kNew / 2, kNew / 2
        };
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      OutputStatus committed = file.commit();
      if (committed) return std::string("committed");
      result = describe(committed.error());
      std::string left = readFileContent(target) == oldText ? "whole" : "damaged";
      std::vector<std::string> temps = temporaries(folder);
      for (const std::string& t : temporaries(tmp)) temps.push_back(t);
      return result + " | " + left + " | " + std::to_string(temps.size());
    });
    ASSERT_TRUE(child.exitedNormally) << child.error;
    if (child.output.starts_with("no mount")) {
      std::cout << "skipped (" << child.output << ")\n";
      continue;
    }
    const std::string reason = smallFileSystem ? "No space left on device" : "File too large";
    EXPECT_EQ(child.output, "2 1 " + target + ": " + reason + " | whole | 0");
  }
}

}  // namespace
}  // namespace platform
