/*
 * Checks the path-text functions and folder reading on a POSIX system, using real files, links, a
 * fifo and a socket made in temporary folders. The path tests compare text in with text out. The
 * listing tests build a tree, open it through a FileSystem, read it by way of readAll into a map
 * keyed by name, and compare the entries with what was made. Calls that can fail return false and
 * fill an FsError, whose kind and message the later tests examine. Mount-point detection depends
 * on the parent's id, so that test reads folders from the root downwards.
 */
#include "platform/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::makeTree;
using test_support::TempDir;

// The folding works on the text, since the test makes none of these paths. In "/a/../.." the first
// ".." removes "a" and the second finds nothing left to remove, so the result stays at "/".
TEST(PathTextTest, FullPathFoldsDotsSeparatorsAndTrailingSeparator) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"/", "/"},
      {"//", "/"},
      {"/a/b", "/a/b"},
      {"/a/b/", "/a/b"},
      {"/a//b///c", "/a/b/c"},
      {"/a/./b/.", "/a/b"},
      {"/a/b/../c", "/a/c"},
      {"/a/../..", "/"},
      {"/..", "/"},
      {"/a b/.hidden/c.d", "/a b/.hidden/c.d"},
      {"/a/..b/...", "/a/..b/..."},  // only exact "." and ".." fold
  };
  for (const Case& c : cases) EXPECT_EQ(fullPath(c.in), c.out) << c.in;
}

TEST(PathTextTest, FullPathResolvesRelativePathsAgainstTheCurrentFolder) {
  TempDir dir;
  makeTree(dir.path(), {"sub/"});
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The current folder belongs to the whole process, so the test puts it back at the end. A
  // mismatch in the text checks below is reported by EXPECT and still reaches that last chdir.
  ASSERT_EQ(chdir((dir / "sub").c_str()), 0);
  // The temporary folder itself may sit below a link; compare with the
  // current folder as the system reports it.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string here = cwd;
  // With here as "/tmp/t/sub" this gives "/tmp/t", the folder that one ".." must lead to.
  std::string parent = here.substr(0, here.rfind('/'));
  EXPECT_EQ(fullPath(""), here);
  EXPECT_EQ(fullPath("."), here);
  EXPECT_EQ(fullPath("x/y/"), here + "/x/y");
  EXPECT_EQ(fullPath("../z"), parent + "/z");
  EXPECT_EQ(fullPath("./x//y/.."), here + "/x");
  ASSERT_EQ(chdir(old), 0);
}

// These functions cut at the last separator and do not tidy the path first: "/a/b/" has the folder
// "/a/b" and an empty last component. The root has neither folder nor name, so a walk upwards with
// folderPart goes from "/a" to "/" and ends at an empty string.
TEST(PathTextTest, FolderPartLastComponentRootPartAndJoin) {
  struct Case {
    const char* path;
    const char* folder;
    const char* last;
    const char* root;
  };
  const Case cases[] = {
      {"/", "", "", "/"},
      {"/a", "/", "a", "/"},
      {"/a/b", "/a", "b", "/"},
      {"/a b/c.d", "/a b", "c.d", "/"},
      {"/a/b/", "/a/b", "", "/"},
      {"name", "", "name", ""},
      {"rel/name", "rel", "name", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(lastComponent(c.path), c.last) << c.path;
    EXPECT_EQ(rootPart(c.path), c.root) << c.path;
  }
  // A separator is added just where the folder does not end in one already, so neither "/" nor
  // "/a/" may give a doubled one.
  EXPECT_EQ(joinPath("/", "a"), "/a");
  EXPECT_EQ(joinPath("/a", "b"), "/a/b");
  EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
}

TEST(FolderExistsTest, OnlyFoldersAndLinksToFolders) {
  TempDir dir;
  makeTree(dir.path(), {"f/", "file"});
  test_support::makeSymlink(dir / "f", dir / "link");
  // The target is not created, so the link leads nowhere and must not count as a folder.
  test_support::makeSymlink(dir / "missing", dir / "broken");
  EXPECT_TRUE(folderExists(dir.path()));
  EXPECT_TRUE(folderExists(dir / "f"));
  EXPECT_TRUE(folderExists(dir / "link"));
  EXPECT_FALSE(folderExists(dir / "file"));
  EXPECT_FALSE(folderExists(dir / "broken"));
  EXPECT_FALSE(folderExists(dir / "none"));
  EXPECT_FALSE(folderExists(""));
}

// Keys the entries of one folder by name, so that checks need not depend on the listing order. The
// function returns a value, which rules out the ASSERT macros; after a failure it therefore goes
// on and may return an empty or partial map.
std::map<std::string, FolderEntry> readAll(const FileSystem& fs, const std::string& path) {
  FileSystem::Folder folder;
  FsError error;
  EXPECT_TRUE(fs.openFolder(path, &folder, &error)) << error.description();
  std::vector<FolderEntry> entries;
  EXPECT_TRUE(folder.readEntries(&entries, &error)) << error.description();
  std::map<std::string, FolderEntry> byName;
  for (auto& e : entries) byName[e.name] = e;
  return byName;
}

// A plain folder's system flag stays unknown because it could be a mount point, which the listing
// alone does not settle. A link is followed, so its target's details are already read; with a
// missing target it counts as a file whose system flag is unknown. A fifo or socket is known to be
// a system item without its details being read.
TEST(FolderListingTest, KindsAndWhatTheListingAlreadyKnows) {
  TempDir dir;
  makeTree(dir.path(), {"folder/", ".hidden/", "file.txt", ".dotfile"});
  // The size tells target from link in the last check: a link's own size is the length of its
  // text, 8 for "file.txt", not 1234.
  test_support::writeFile(dir / "file.txt", 1234);
  // A relative target is resolved from the folder that holds the link, not from the current
  // folder.
  test_support::makeSymlink("folder", dir / "folder-link");
  test_support::makeSymlink("file.txt", dir / "file-link");
  test_support::makeSymlink("nowhere", dir / "broken-link");
  test_support::makeSymlink("/dev/null", dir / "device-link");
  test_support::makeFifo(dir / "fifo");
  test_support::makeSocket(dir / "socket");

  FileSystem fs;
  auto entries = readAll(fs, dir.path());
  ASSERT_EQ(entries.size(), 10u);  // no "." or ".."

  struct Expect {
    const char* name;
    EntryKind kind;
    bool hidden;
    std::optional<bool> system;  // nullopt: not known without a query
    bool detailsRead;
  };
  const Expect expected[] = {
      {"folder", EntryKind::Folder, false, std::nullopt, false},
      {".hidden", EntryKind::Folder, true, std::nullopt, false},
      {"file.txt", EntryKind::File, false, false, false},
      {".dotfile", EntryKind::File, true, false, false},
      {"folder-link", EntryKind::Folder, false, false, true},
      {"file-link", EntryKind::File, false, false, true},
      {"broken-link", EntryKind::File, false, std::nullopt, false},
      {"device-link", EntryKind::File, false, true, true},
      {"fifo", EntryKind::File, false, true, false},
      {"socket", EntryKind::File, false, true, false},
  };
  for (const Expect& x : expected) {
    SCOPED_TRACE(x.name);
    ASSERT_EQ(entries.count(x.name), 1u);
    // The count check has to come first, as operator[] would add a default entry for a missing
    // name and the comparisons would run on that.
    const FolderEntry& e = entries[x.name];
    EXPECT_EQ(e.kind, x.kind);
    EXPECT_EQ(e.hidden, std::optional<bool>(x.hidden));
    EXPECT_EQ(e.system, x.system);
    EXPECT_EQ(e.detailsRead, x.detailsRead);
  }
  // A link to a file carries the target's size.
  EXPECT_EQ(entries["file-link"].details.size, 1234);
}

TEST(FolderListingTest, NamesAreKeptAsBytes) {
  TempDir dir;
  // The first two names are not valid UTF-8. Each name goes from the listing back into
  // readEntryDetails, so a single changed byte would make the lookup fail.
  const std::string names[] = {"caf\xe9", "\xff\xfe", "new\nline", "quote\"star*<lt>|pipe", "a\\b"};
  for (const auto& n : names) test_support::writeFile(dir / n, 7);
  FileSystem fs;
  auto entries = readAll(fs, dir.path());
  FileSystem::Folder folder;
  FsError error;
  ASSERT_TRUE(fs.openFolder(dir.path(), &folder, &error));
  for (const auto& n : names) {
    ASSERT_EQ(entries.count(n), 1u);
    ItemDetails d;
    ASSERT_TRUE(folder.readEntryDetails(n, &d, &error)) << error.description();
    EXPECT_EQ(d.size, 7);
  }
}

TEST(ItemDetailsTest, TimeSizeAndFailures) {
  TempDir dir;
  makeTree(dir.path(), {"sub/", "f"});
  test_support::writeFile(dir / "f", 5000000000LL);  // sparse, beyond 32 bits
  test_support::setModifiedTime(dir / "f", 1600000000, 987654321);
  test_support::setModifiedTime(dir / "sub", 1500000000, 1);

  FileSystem fs;
  ItemDetails d;
  FsError error;
  ASSERT_TRUE(fs.readDetails(dir / "f", nullptr, &d, &error));
  EXPECT_FALSE(d.folder);
  // Cut to 32 bits, this size would read as 705032704.
  EXPECT_EQ(d.size, 5000000000LL);
  EXPECT_EQ(d.modified.tv_sec, 1600000000);
  EXPECT_EQ(d.modified.tv_nsec, 987654321);

  FileSystem::Folder folder;
  ASSERT_TRUE(fs.openFolder(dir / "sub", &folder, &error));
  // openFolder has already read the folder's own details, so no separate readDetails call is
  // needed.
  EXPECT_TRUE(folder.details().folder);
  EXPECT_EQ(folder.details().modified.tv_sec, 1500000000);

  EXPECT_FALSE(fs.readDetails(dir / "gone", nullptr, &d, &error));
  EXPECT_EQ(error.kind, "NotFound");
  EXPECT_NE(error.message.find(dir / "gone"), std::string::npos);
  EXPECT_EQ(error.description(), error.kind + ": " + error.message);

  FileSystem::Folder none;
  // The file exists, yet the kind is the same as for a missing path: no folder was found there.
  EXPECT_FALSE(fs.openFolder(dir / "f", &none, &error));  // a file is not a folder
  EXPECT_EQ(error.kind, "NotFound");
}

TEST(ItemDetailsTest, ControlCharactersInMessagesAreShownEscaped) {
  FileSystem fs;
  ItemDetails d;
  FsError error;
  // The newline must appear as the four characters \x0A, which keeps the message on one line. The
  // escape \x01 ends before "name" because "n" is not a hex digit.
  EXPECT_FALSE(fs.readDetails("/nonexistent\n\x01name", nullptr, &d, &error));
  EXPECT_EQ(error.message.find('\n'), std::string::npos);
  EXPECT_NE(error.message.find("/nonexistent\\x0A\\x01name"), std::string::npos);
}

TEST(SystemAttributeTest, PseudoFileSystemMountPointsAreSystemFolders) {
  struct stat st;
  if (stat("/proc/self", &st) != 0) GTEST_SKIP() << "no /proc";
  FileSystem fs;
  ItemDetails root, proc, self;
  FsError error;
  ASSERT_TRUE(fs.readDetails("/", nullptr, &root, &error));
  // The parent's id is passed in so that a mount point can be told from a folder inside the same
  // file system; root must be read first to supply it.
  ASSERT_TRUE(fs.readDetails("/proc", &root.id, &proc, &error));
  EXPECT_TRUE(proc.system);
  // Inside the pseudo file system, folders are ordinary.
  ASSERT_TRUE(fs.readDetails("/proc/self", &proc.id, &self, &error));
  EXPECT_FALSE(self.system);

  // A link to the mount point is a system folder too.
  TempDir dir;
  test_support::makeSymlink("/proc", dir / "proc-link");
  // Here the flag comes from the listing, which follows the link and so knows the answer without a
  // further query.
  auto entries = readAll(fs, dir.path());
  EXPECT_EQ(entries["proc-link"].kind, EntryKind::Folder);
  EXPECT_EQ(entries["proc-link"].system, std::optional<bool>(true));

  // An ordinary folder is not.
  ItemDetails tmp;
  ASSERT_TRUE(fs.readDetails(dir.path(), nullptr, &tmp, &error));
  EXPECT_FALSE(tmp.system);
}

}  // namespace
}  // namespace platform
