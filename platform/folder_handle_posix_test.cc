// Folder handles where they need POSIX: links, FIFOs, sockets, names of
// any bytes, hidden by a leading ".".
#include "platform/folder_handle.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/support/folder_listing.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::ListedEntry;
using test_support::listByName;
using test_support::makeTree;
using test_support::TempDir;

// Compares a whole listing with the expected names, types and attributes, then asks statChild for
// each item's type, which must be exact even where the listing could not tell it.
TEST(FolderHandleTest, ListingGivesTypesAndAttributesLinksAsThemselves) {
  TempDir dir;
  makeTree(dir.path(), {"folder/", ".hidden/", "file.txt", ".dotfile"});
  // A relative target is resolved from the folder that holds the link, so this leads to the folder
  // made above, while "nowhere" leads to nothing.
  test_support::makeSymlink("folder", dir / "folder-link");
  test_support::makeSymlink("nowhere", dir / "broken-link");
  test_support::makeFifo(dir / "fifo");
  test_support::makeSocket(dir / "socket");
  // The first two names are not valid UTF-8, and the others hold a line break and a backslash;
  // each must come back byte for byte.
  const std::string bytes[] = {"caf\xe9", "\xff\xfe", "new\nline", "a\\b"};  // names are bytes
  for (const auto& n : bytes) test_support::writeFile(dir / n);

  FsResult<FolderHandle> opened = FolderHandle::openPath(dir.path());
  ASSERT_TRUE(opened) << opened.error().systemMessage;
  const FolderHandle& root = *opened;
  std::map<std::string, ListedEntry> items = listByName(root);
  struct Expected {
    std::string name;
    ListedType type;
    bool hidden, system;
  };
  std::vector<Expected> expected = {
      {"folder", ListedType::Folder, false, false},     {".hidden", ListedType::Folder, true, false},
      {"file.txt", ListedType::File, false, false},     {".dotfile", ListedType::File, true, false},
      {"folder-link", ListedType::Link, false, false},  {"broken-link", ListedType::Link, false, false},
      {"fifo", ListedType::Special, false, true},       {"socket", ListedType::Special, false, true},
  };
  for (const auto& n : bytes) expected.push_back({n, ListedType::File, false, false});
  // With equal sizes and each expected name found below, the listing can hold no extra entry.
  ASSERT_EQ(items.size(), expected.size());  // no "." or ".."
  for (const Expected& x : expected) {
    SCOPED_TRACE(x.name);
    // Checked before items[x.name], which would quietly insert an empty entry for a missing name.
    ASSERT_EQ(items.count(x.name), 1u);
    const ListedEntry& item = items[x.name];
    EXPECT_FALSE(item.stat);  // details always cost a query here
    EXPECT_EQ(item.hidden, x.hidden);
    // A file system that gives no entry types leaves them to a query.
    if (item.type != ListedType::Unknown) {
      EXPECT_EQ(item.type, x.type);
      EXPECT_EQ(item.system, x.system);
    }
    // LinkMode::Own reads the link itself, so even broken-link answers, with type Link.
    FsResult<ItemStat> st = root.statChild(x.name, LinkMode::Own);
    ASSERT_TRUE(st) << st.error().systemMessage;
    EXPECT_EQ(st->type, x.type);
  }
}

TEST(FolderHandleTest, LinksAreFollowedOnlyWhenAsked) {
  TempDir dir;
  makeTree(dir.path(), {"folder/inner.txt"});
  // The size tells target and link apart: a link's own size is the length of its target text, 8
  // for "file.txt".
  test_support::writeFile(dir / "file.txt", 1234);
  test_support::makeSymlink("folder", dir / "folder-link");
  test_support::makeSymlink("file.txt", dir / "file-link");
  test_support::makeSymlink("nowhere", dir / "broken-link");
  FsResult<FolderHandle> opened = FolderHandle::openPath(dir.path());
  ASSERT_TRUE(opened) << opened.error().systemMessage;
  const FolderHandle& root = *opened;

  FsResult<ItemStat> fileLink = root.statChild("file-link", LinkMode::Follow);
  ASSERT_TRUE(fileLink) << fileLink.error().systemMessage;
  EXPECT_EQ(fileLink->type, ListedType::File);
  EXPECT_EQ(fileLink->size, 1234);  // the target's
  FsResult<ItemStat> folderLink = root.statChild("folder-link", LinkMode::Follow);
  ASSERT_TRUE(folderLink) << folderLink.error().systemMessage;
  EXPECT_EQ(folderLink->type, ListedType::Folder);
  // Following leads to the missing target, so the system reports ENOENT, which becomes NotFound.
  FsResult<ItemStat> broken = root.statChild("broken-link", LinkMode::Follow);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, FsFailureKind::NotFound);

  // Opened as itself, a link is refused: a folder swapped for one is never entered.
  EXPECT_FALSE(root.openChild("folder-link", LinkMode::Own));
  FsResult<FolderHandle> child = root.openChild("folder-link", LinkMode::Follow);
  ASSERT_TRUE(child) << child.error().systemMessage;
  EXPECT_TRUE(child->isOpen());
  // inner.txt exists only in the target folder, so finding it shows that the handle opened through
  // the link is the target's.
  EXPECT_EQ(listByName(*child).count("inner.txt"), 1u);
  // Here no link is involved: O_DIRECTORY alone refuses the regular file, with ENOTDIR, which
  // becomes NotAFolder.
  FsResult<FolderHandle> file = root.openChild("file.txt", LinkMode::Follow);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().kind, FsFailureKind::NotAFolder);
}

}  // namespace
}  // namespace platform
