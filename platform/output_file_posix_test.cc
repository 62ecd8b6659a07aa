#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/signals.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace platform {
namespace {

using test_support::listSorted;
using test_support::readFileContent;
using test_support::writeFileContent;

// Writes text to target through an OutputFile: "ok", or the error.
std::string replace(const std::string& target, const std::string& text) {
  OutputFile file;
  if (!file.open(target) || !file.write(text) || !file.commit()) return file.error();
  return "ok";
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

TEST_F(OutputFileTest, APageOfAnotherUserKeepsItsOwner) {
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
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (secondLink) {
      EXPECT_EQ(readFileContent(other), "new");
    }
  }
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
  ASSERT_TRUE(file.open(page)) << file.error();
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

TEST_F(OutputFileTest, AFileSizeLimitFailsTheWriteAndKeepsTheOldPage) {
  writeFileContent(page, "old");
  std::string target = page;
  test_support::ChildResult child = test_support::runInChild([target] {
    keepRunningPastFileSizeLimit();
    struct rlimit limit {1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    return replace(target, std::string(4096, 'x'));
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  EXPECT_EQ(child.output, page + ": File too large");
  EXPECT_EQ(readFileContent(page), "old");
  EXPECT_TRUE(temporaries(out).empty());
}

// A copy in place that fails midway (here at a file size limit set once the
// page is complete) has overwritten part of the old page: the message says
// so and names the complete page, which stays, under a name that no later
// run takes for a stale temporary file.
TEST_F(OutputFileTest, ACopyInPlaceFailingMidwayNamesTheCompletePage) {
  struct Case {
    std::string name;
    bool secondLink;  // else: the page in a folder that takes no new file
    std::string keptFolder;
    std::string keptPrefix;
  };
  const std::vector<Case> cases = {
      {"page with a second link", true, out, ".page.html.lumenfold-"},
      {"temporary file in the temporary folder", false, dir / "tmp", "lumenfold-page.html."},
  };
  constexpr rlim_t kLimit = 1536 * 1024;
  const std::string text = std::string(kLimit, 'a') + std::string(kLimit, 'b');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(out.c_str(), 0755);
    for (const std::string& folder : {out, dir / "tmp"}) {
      for (const std::string& name : listSorted(folder)) unlink((folder + "/" + name).c_str());
    }
    writeFileContent(page, "old");
    std::string other = out + "/other.html";
    if (c.secondLink) {
      ASSERT_EQ(link(page.c_str(), other.c_str()), 0);
    } else {
      ASSERT_EQ(chown(page.c_str(), getuid() == 0 ? 65534 : getuid(), static_cast<gid_t>(-1)), 0);
      chmod(out.c_str(), 0555);
    }
    const std::string target = page;
    auto body = [&] {
      keepRunningPastFileSizeLimit();
      OutputFile file;
      if (!file.open(target) || !file.write(text)) return "not written: " + file.error();
      struct rlimit limit {kLimit, kLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      if (file.commit()) return std::string("committed");
      return file.error();
    };
    test_support::ChildResult child = c.secondLink ? test_support::runInChild(body) : test_support::runUnprivileged(body);
    chmod(out.c_str(), 0755);
    ASSERT_TRUE(child.exitedNormally) << child.error;

    std::vector<std::string> kept;
    for (const std::string& name : listSorted(c.keptFolder)) {
      if (name.starts_with(c.keptPrefix)) kept.push_back(name);
    }
    ASSERT_EQ(kept.size(), 1u) << child.output;
    const std::string keptPath = c.keptFolder + "/" + kept[0];
    EXPECT_TRUE(keptPath.ends_with(".html")) << keptPath;
    EXPECT_EQ(child.output,
              page + ": File too large; the page was only partly replaced, the complete page is " + keptPath);
    EXPECT_EQ(readFileContent(keptPath), text);
    EXPECT_EQ(readFileContent(page), text.substr(0, kLimit));
    if (c.secondLink) {
      EXPECT_EQ(readFileContent(other), text.substr(0, kLimit));
    }

    // The next job for the page leaves it alone.
    ASSERT_EQ(replace(page, "next"), "ok");
    EXPECT_EQ(readFileContent(keptPath), text);
    unlink(other.c_str());
  }
}

}  // namespace
}  // namespace platform
