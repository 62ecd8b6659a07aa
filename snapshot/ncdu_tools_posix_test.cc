// Exports written by the field's own tools (ncdu -o, gdu -o) of real trees
// give the records a scan of the same tree gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/utf8_text.h"
#include "snapshot/ncdu_exchange_test.h"
#include "snapshot/ncdu_import.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using ncdu_exchange_test::describe;

constexpr char kBetween[] = "\n====\n";

TEST(NcduToolsTest, ExportsOfNcduAndGduGiveTheRecordsOfAScan) {
  test_support::TempDir dir;
  const std::string root = dir / "tree", out = dir / "out";
  test_support::makeTree(root, {"a/b/", "empty/", "secret/s.txt", "node_modules/x.js", "q\"uote", "new\nline",
                                "bad\xff", ".hidden", "sub/.git/HEAD", "sub/keep.txt"});
  test_support::writeFile(root + "/big", 5000);
  test_support::writeFile(root + "/a/f1", 3);
  ASSERT_EQ(link((root + "/a/f1").c_str(), (root + "/a/b/hl").c_str()), 0);
  test_support::makeSymlink("big", root + "/link");
  test_support::setModifiedTime(root + "/big", 1600000000);
  chmod((root + "/secret").c_str(), 0);
  test_support::makeTree(dir.path(), {"out/"});
  chmod(out.c_str(), 0777);

  ScanSettings settings;
  settings.rootFolder = root;
  settings.excludePatterns = {"node_modules"};
  // As a user the folder's mode keeps out, so that it cannot be read.
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    test_support::RecordingJob job;
    std::string text = describe(scanSnapshot(settings, job)) + kBetween;
    const std::string ncdu = out + "/ncdu.json", gdu = out + "/gdu.json";
    // Their settings stay out: the home folder is not this user's.
    const std::string ncduCommand =
        "ncdu --ignore-config -0 -e --exclude node_modules -o '" + ncdu + "' '" + root + "'";
    const std::string gduCommand = "HOME='" + out + "' gdu -n -p -o '" + gdu + "' '" + root + "' > /dev/null";
    for (const std::string& command : {ncduCommand, gduCommand}) {
      if (std::system(command.c_str()) != 0) return text + "failed: " + command;
    }
    for (const std::string& file : {ncdu, gdu}) {
      NcduImport imported = importNcduExport(file, settings, job);
      text +=
          (imported.outcome == NcduImport::Outcome::Complete ? describe(imported.scan) : imported.problem) + kBetween;
    }
    return text;
  });
  chmod((root + "/secret").c_str(), 0755);
  ASSERT_TRUE(child.exitedNormally) << child.error;
  std::vector<std::string> parts;
  for (std::size_t start = 0, end; (end = child.output.find(kBetween, start)) != std::string::npos;
       start = end + sizeof kBetween - 1) {
    parts.push_back(child.output.substr(start, end - start));
  }
  ASSERT_EQ(parts.size(), 3u) << child.output;
  const std::string& scanned = parts[0];
  EXPECT_NE(scanned.find("unlisted "), std::string::npos) << scanned;
  EXPECT_NE(scanned.find("shared #0"), std::string::npos) << scanned;
  EXPECT_EQ(parts[1], scanned) << "ncdu";

  // gdu marks no unreadable folder, gives only the second name of a hard
  // link its inode, and writes U+FFFD for bytes that are not UTF-8; its
  // export holds node_modules, which our pattern leaves out.
  auto withoutShared = [](const std::string& text) {
    std::string kept;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = text.substr(start, end - start + 1);
      if (!line.starts_with("  shared ") && !line.starts_with("unlisted ") && !line.starts_with("unreadable "))
        kept += line;
    }
    return kept;
  };
  EXPECT_EQ(withoutShared(parts[2]), withoutShared(utf8::sanitize(scanned))) << "gdu";
}

}  // namespace
