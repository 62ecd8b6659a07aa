// Folder handles on Windows: relative opens and listings through the
// folder's own handle, with the attributes, sizes and times the listing
// gives; records the test machine cannot make are read as they are.
#include "platform/folder_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/listing_record_win32.h"
#include "platform/wide_text_win32.h"
#include "tests/support/folder_listing.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::ListedEntry;
using test_support::listByName;
using test_support::makeTree;
using test_support::TempDir;

TEST(WindowsFolderHandleTest, ListingGivesAttributesAndFileDetails) {
  TempDir dir;
  makeTree(dir.path(), {"Hidden/", "System/", ".dot/", "Bücher 照片/x.txt", "plain.txt", "system.sys"});
  test_support::writeFile(dir / "plain.txt", 5);
  test_support::setModifiedTime(dir / "plain.txt", 1589457000, 900'000'000);
  ASSERT_TRUE(SetFileAttributesW(win32::systemPath(dir / "Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(win32::systemPath(dir / "System").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesW(win32::systemPath(dir / "system.sys").c_str(),
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));

  FolderHandle root;
  FsFailure failure;
  ASSERT_TRUE(FolderHandle::openPath(dir.path(), &root, &failure)) << failure.systemMessage;
  std::map<std::string, ListedEntry> items = listByName(root);
  struct Expected {
    const char* name;
    ListedType type;
    bool hidden, system;
  };
  // A leading "." means nothing on Windows: only the attribute hides.
  const Expected expected[] = {
      {"Hidden", ListedType::Folder, true, false},  {"System", ListedType::Folder, false, true},
      {".dot", ListedType::Folder, false, false},   {"Bücher 照片", ListedType::Folder, false, false},
      {"plain.txt", ListedType::File, false, false}, {"system.sys", ListedType::File, true, true},
  };
  ASSERT_EQ(items.size(), std::size(expected));
  for (const Expected& x : expected) {
    ASSERT_TRUE(items.count(x.name)) << x.name;
    const ListedEntry& item = items[x.name];
    EXPECT_EQ(item.type, x.type) << x.name;
    EXPECT_EQ(item.hidden, x.hidden) << x.name;
    EXPECT_EQ(item.system, x.system) << x.name;
    // Files come with their details; a folder is opened for its own.
    EXPECT_EQ(item.stat.has_value(), x.type == ListedType::File) << x.name;
  }
  ASSERT_TRUE(items["plain.txt"].stat);
  EXPECT_EQ(items["plain.txt"].stat->size, 5);
  EXPECT_EQ(items["plain.txt"].stat->modifiedSeconds, 1589457000);

  ItemStat st;
  ASSERT_TRUE(root.statChild("plain.txt", LinkMode::Own, &st, &failure)) << failure.systemMessage;
  EXPECT_EQ(st.type, ListedType::File);
  EXPECT_EQ(st.size, 5);
  EXPECT_FALSE(root.statChild("missing", LinkMode::Own, &st, &failure));
  EXPECT_EQ(failure.kind, FsFailureKind::NotFound);
  FolderHandle notAFolder;
  EXPECT_FALSE(root.openChild("plain.txt", LinkMode::Own, &notAFolder, &failure));
  EXPECT_FALSE(notAFolder.isOpen());
}

TEST(WindowsFolderHandleTest, ChildrenOpenThroughTheirParentToAnyDepth) {
  TempDir dir;
  std::string deep;
  for (char c = 'a'; c < 'f'; ++c) deep += std::string(60, c) + "/";
  makeTree(dir.path(), {deep + "file.txt"});

  FolderHandle folder;
  FsFailure failure;
  ASSERT_TRUE(FolderHandle::openPath(dir.path(), &folder, &failure)) << failure.systemMessage;
  for (char c = 'a'; c < 'f'; ++c) {
    FolderHandle child;
    ASSERT_TRUE(folder.openChild(std::string(60, c), LinkMode::Own, &child, &failure)) << failure.systemMessage;
    folder = std::move(child);
  }
  std::map<std::string, ListedEntry> items = listByName(folder);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items.count("file.txt"));

  // The same folder by its whole path, past 260 characters: the same id.
  std::string whole = dir / deep.substr(0, deep.size() - 1);
  ASSERT_GT(whole.size(), 260u);
  FolderHandle byPath;
  ASSERT_TRUE(FolderHandle::openPath(whole, &byPath, &failure)) << failure.systemMessage;
  ItemStat a, b;
  ASSERT_TRUE(folder.stat(&a, &failure));
  ASSERT_TRUE(byPath.stat(&b, &failure));
  EXPECT_EQ(a.type, ListedType::Folder);
  EXPECT_EQ(a.device, b.device);
  EXPECT_EQ(a.inode, b.inode);
}

TEST(WindowsFolderHandleTest, OneFolderHasOneIdWhateverPathLeadsToIt) {
  TempDir dir;
  makeTree(dir.path(), {"a/b/"});
  auto idOf = [](const std::string& path) {
    FolderHandle folder;
    FsFailure failure;
    ItemStat st;
    EXPECT_TRUE(FolderHandle::openPath(path, &folder, &failure) && folder.stat(&st, &failure))
        << path << ": " << failure.systemMessage;
    return std::pair(st.device, st.inode);
  };
  EXPECT_EQ(idOf(dir / "a\\b"), idOf(dir / "A/B"));  // names ignore case
  EXPECT_NE(idOf(dir / "a\\b"), idOf(dir / "a"));
}

TEST(WindowsFolderHandleTest, AFilesOwnAnswerGivesItsNamesAndItsClusters) {
  TempDir dir;
  test_support::writeFileContent(dir / "x.txt", std::string(5000, 'x'));
  test_support::makeHardLink(dir / "x.txt", dir / "y.txt");
  test_support::writeFileContent(dir / "one.txt", "one");
  FolderHandle root;
  FsFailure failure;
  ASSERT_TRUE(FolderHandle::openPath(dir.path(), &root, &failure)) << failure.systemMessage;
  ItemStat x, y, one;
  ASSERT_TRUE(root.statChild("x.txt", LinkMode::Own, &x, &failure)) << failure.systemMessage;
  ASSERT_TRUE(root.statChild("y.txt", LinkMode::Own, &y, &failure)) << failure.systemMessage;
  ASSERT_TRUE(root.statChild("one.txt", LinkMode::Own, &one, &failure)) << failure.systemMessage;
  EXPECT_EQ(x.linkCount, 2u);
  EXPECT_EQ(y.linkCount, 2u);
  EXPECT_EQ(one.linkCount, 1u);
  EXPECT_EQ(std::pair(x.device, x.inode), std::pair(y.device, y.inode));
  EXPECT_NE(x.inode, one.inode);
  EXPECT_GE(x.allocated, 5000);
  EXPECT_EQ(x.allocated, y.allocated);
}

// A record of the listing as the system lays it out, the name after the
// fixed part: a file of 4 GiB + 2 bytes, last written 1.5 s after 1970.
class ListingRecord {
 public:
  ListingRecord(std::wstring_view name, DWORD attributes, DWORD reparseTag = 0)
      : storage_((sizeof(FILE_FULL_DIR_INFO) + name.size() * sizeof(wchar_t)) / sizeof(std::uint64_t) + 1) {
    auto* record = reinterpret_cast<FILE_FULL_DIR_INFO*>(storage_.data());
    record->FileAttributes = attributes;
    record->EaSize = reparseTag;  // where the system puts a reparse point's tag
    record->EndOfFile.QuadPart = (std::int64_t{1} << 32) + 2;
    record->AllocationSize.QuadPart = std::int64_t{1} << 20;
    record->LastWriteTime.QuadPart = 116'444'736'000'000'000 + 15'000'000;
    record->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), record->FileName);
  }
  const FILE_FULL_DIR_INFO& operator*() const { return *reinterpret_cast<const FILE_FULL_DIR_INFO*>(storage_.data()); }

 private:
  std::vector<std::uint64_t> storage_;
};

TEST(WindowsFolderHandleTest, JunctionsAndFolderLinksAreFoldersLinksToFilesAreFiles) {
  struct Case {
    DWORD attributes;
    DWORD reparseTag;
    ListedType type;
    bool hidden, system, folderLink;
  };
  constexpr DWORD kCloudTag = 0x9000001A;  // a folder kept by a cloud service: no link
  const Case cases[] = {
      {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_MOUNT_POINT, ListedType::Folder, false,
       false, true},
      {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
       IO_REPARSE_TAG_MOUNT_POINT, ListedType::Folder, true, true, true},  // like "Documents and Settings"
      {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK, ListedType::Folder, false,
       false, true},
      {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, kCloudTag, ListedType::Folder, false, false, false},
      {FILE_ATTRIBUTE_DIRECTORY, 0, ListedType::Folder, false, false, false},
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, IO_REPARSE_TAG_SYMLINK, ListedType::File, false, false,
       false},
      {FILE_ATTRIBUTE_NORMAL, 0, ListedType::File, false, false, false},
  };
  for (const Case& c : cases) {
    ListingRecord record(L"Bücher 照片", c.attributes, c.reparseTag);
    std::string name;
    ItemStat st;
    ListedItem item = win32::listedItemOf(*record, &name, &st);
    EXPECT_EQ(name, "Bücher 照片");
    EXPECT_EQ(item.type, c.type) << c.attributes;
    EXPECT_EQ(item.hidden, c.hidden) << c.attributes;
    EXPECT_EQ(item.system, c.system) << c.attributes;
    EXPECT_EQ(item.folderLink, c.folderLink) << c.attributes << " " << c.reparseTag;
    EXPECT_EQ(item.stat != nullptr, c.type == ListedType::File) << c.attributes;
    if (item.stat) {
      EXPECT_EQ(item.stat->size, (std::int64_t{1} << 32) + 2);
      EXPECT_EQ(item.stat->modifiedSeconds, 1);
      // The entry's clusters stand in until the file's own answer comes,
      // which alone tells how many names it has.
      EXPECT_EQ(item.stat->allocated, std::int64_t{1} << 20);
      EXPECT_EQ(item.stat->linkCount, 0u);
    }
  }
}

TEST(WindowsFolderHandleTest, ALoneSurrogateInANameBecomesTheReplacementCharacter) {
  const wchar_t name[] = {L'a', 0xD800, L'b'};
  ListingRecord record(std::wstring_view(name, 3), FILE_ATTRIBUTE_NORMAL);
  std::string text;
  ItemStat st;
  win32::listedItemOf(*record, &text, &st);
  EXPECT_EQ(text, "a\xEF\xBF\xBD" "b");
}

FILETIME fileTimeOf(std::int64_t steps) {
  auto u = static_cast<std::uint64_t>(steps);
  return {static_cast<DWORD>(u & 0xFFFFFFFF), static_cast<DWORD>(u >> 32)};
}

TEST(WindowsFolderHandleTest, TimesDropTheFractionTowardZeroOverTheWholeRange) {
  constexpr std::int64_t kEpoch = 116'444'736'000'000'000;  // 1970 in 100 ns steps since 1601
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(kEpoch)), 0);
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(kEpoch + 15'000'000)), 1);
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(kEpoch - 15'000'000)), -1);
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(0)), -11'644'473'600);
  EXPECT_EQ(win32::unixSeconds({0xFFFFFFFF, 0xFFFFFFFF}), 1'833'029'933'770);
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(kEpoch + 4'102'444'800LL * 10'000'000)), 4'102'444'800);
}

}  // namespace
}  // namespace platform
