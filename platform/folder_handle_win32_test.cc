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
  // The nine tenths of a second must be dropped, not rounded: the listing has to give 1589457000,
  // where rounding would give 1589457001.
  test_support::setModifiedTime(dir / "plain.txt", 1589457000, 900'000'000);
  ASSERT_TRUE(SetFileAttributesW(win32::systemPath(dir / "Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(win32::systemPath(dir / "System").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesW(win32::systemPath(dir / "system.sys").c_str(),
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));

  FsResult<FolderHandle> opened = FolderHandle::openPath(dir.path());
  ASSERT_TRUE(opened) << opened.error().systemMessage;
  const FolderHandle& root = *opened;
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
  // The count catches an item the table does not name, the loop below a named one that is absent;
  // together they show that the two sets are equal.
  ASSERT_EQ(items.size(), std::size(expected));
  for (const Expected& x : expected) {
    // Ends the test before items[x.name] is reached: on a std::map that would insert a default
    // entry for a missing name and compare that instead.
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

  FsResult<ItemStat> st = root.statChild("plain.txt", LinkMode::Own);
  ASSERT_TRUE(st) << st.error().systemMessage;
  EXPECT_EQ(st->type, ListedType::File);
  EXPECT_EQ(st->size, 5);
  FsResult<ItemStat> missing = root.statChild("missing", LinkMode::Own);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, FsFailureKind::NotFound);
  // The same name that statChild has just found must be refused here, since it is a file and not a
  // folder.
  EXPECT_FALSE(root.openChild("plain.txt", LinkMode::Own));
}

TEST(WindowsFolderHandleTest, ChildrenOpenThroughTheirParentToAnyDepth) {
  TempDir dir;
  std::string deep;
  // Five names of 60 letters, 'a' to 'e', each with its "/", make 305 characters.
  for (char c = 'a'; c < 'f'; ++c) deep += std::string(60, c) + "/";
  makeTree(dir.path(), {deep + "file.txt"});

  FsResult<FolderHandle> opened = FolderHandle::openPath(dir.path());
  ASSERT_TRUE(opened) << opened.error().systemMessage;
  FolderHandle folder = std::move(opened).value();
  for (char c = 'a'; c < 'f'; ++c) {
    // Only a name of 60 characters is passed, relative to the folder held so far, so the length of
    // the whole path plays no part in the call.
    FsResult<FolderHandle> child = folder.openChild(std::string(60, c), LinkMode::Own);
    ASSERT_TRUE(child) << child.error().systemMessage;
    // The child takes its parent's place in the variable, so it has to stay usable after the
    // parent's handle object has been overwritten.
    folder = std::move(child).value();
  }
  std::map<std::string, ListedEntry> items = listByName(folder);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items.count("file.txt"));

  // The same folder by its whole path, past 260 characters: the same id.
  std::string whole = dir / deep.substr(0, deep.size() - 1);
  // Without its last "/" deep has 304 characters, so this holds wherever the temporary folder
  // lies; it would fail if the names were shortened too far to test a long path.
  ASSERT_GT(whole.size(), 260u);
  FsResult<FolderHandle> byPath = FolderHandle::openPath(whole);
  ASSERT_TRUE(byPath) << byPath.error().systemMessage;
  FsResult<ItemStat> a = folder.stat();
  FsResult<ItemStat> b = byPath->stat();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->type, ListedType::Folder);
  EXPECT_EQ(a->device, b->device);
  EXPECT_EQ(a->inode, b->inode);
}

TEST(WindowsFolderHandleTest, OneFolderHasOneIdWhateverPathLeadsToIt) {
  TempDir dir;
  makeTree(dir.path(), {"a/b/"});
  // Every return must deduce the same pair type, hence the spelled-out one on failure. ASSERT
  // macros need a function returning void, so a failure is recorded with ADD_FAILURE instead: two
  // failed paths would both give (0, 0) and compare equal, but the test has failed by then.
  auto idOf = [](const std::string& path) {
    FsResult<FolderHandle> folder = FolderHandle::openPath(path);
    // An error from opening is carried over into the stat result, so the one check below reports
    // either failure.
    FsResult<ItemStat> st = folder ? folder->stat() : FsResult<ItemStat>(failed(folder.error()));
    if (!st) {
      ADD_FAILURE() << path << ": " << st.error().systemMessage;
      return std::pair<std::uint64_t, std::uint64_t>(0, 0);
    }
    return std::pair(st->device, st->inode);
  };
  EXPECT_EQ(idOf(dir / "a\\b"), idOf(dir / "A/B"));  // names ignore case
  // Guards the comparison above: an id that was the same for every folder would pass that one but
  // not this.
  EXPECT_NE(idOf(dir / "a\\b"), idOf(dir / "a"));
}

TEST(WindowsFolderHandleTest, AFilesOwnAnswerGivesItsNamesAndItsClusters) {
  TempDir dir;
  test_support::writeFileContent(dir / "x.txt", std::string(5000, 'x'));
  test_support::makeHardLink(dir / "x.txt", dir / "y.txt");
  test_support::writeFileContent(dir / "one.txt", "one");
  FsResult<FolderHandle> root = FolderHandle::openPath(dir.path());
  ASSERT_TRUE(root) << root.error().systemMessage;
  ItemStat x, y, one;
  // Each name is paired with the variable that receives its answer, so that the three can be
  // compared after the loop.
  for (auto [name, out] : {std::pair("x.txt", &x), std::pair("y.txt", &y), std::pair("one.txt", &one)}) {
    FsResult<ItemStat> st = root->statChild(name, LinkMode::Own);
    ASSERT_TRUE(st) << name << ": " << st.error().systemMessage;
    *out = *st;
  }
  EXPECT_EQ(x.linkCount, 2u);
  EXPECT_EQ(y.linkCount, 2u);
  EXPECT_EQ(one.linkCount, 1u);
  EXPECT_EQ(std::pair(x.device, x.inode), std::pair(y.device, y.inode));
  EXPECT_NE(x.inode, one.inode);
  // Space is given out in whole clusters, so only a lower bound holds on every volume: with
  // clusters of 4096 bytes, 5000 bytes take 8192.
  EXPECT_GE(x.allocated, 5000);
  EXPECT_EQ(x.allocated, y.allocated);
}

// A record of the listing as the system lays it out, the name after the
// fixed part: a file of 4 GiB + 2 bytes, last written 1.5 s after 1970.
class ListingRecord {
 public:
  // The elements are 64-bit so that the record's 64-bit fields are aligned, and the + 1 makes up
  // for the division rounding down. With a fixed part of 72 bytes and a name of 9 units (18
  // bytes), 90 / 8 + 1 gives 12 elements, or 96 bytes. The vector starts zeroed, so fields not set
  // here read as 0.
  ListingRecord(std::wstring_view name, DWORD attributes, DWORD reparseTag = 0)
      : storage_((sizeof(FILE_FULL_DIR_INFO) + name.size() * sizeof(wchar_t)) / sizeof(std::uint64_t) + 1) {
    auto* record = reinterpret_cast<FILE_FULL_DIR_INFO*>(storage_.data());
    record->FileAttributes = attributes;
    record->EaSize = reparseTag;  // where the system puts a reparse point's tag
    record->EndOfFile.QuadPart = (std::int64_t{1} << 32) + 2;
    record->AllocationSize.QuadPart = std::int64_t{1} << 20;
    record->LastWriteTime.QuadPart = 116'444'736'000'000'000 + 15'000'000;
    // The length is in bytes and no terminator is written: 9 units give 18, which listedItemOf
    // divides by sizeof(wchar_t) again.
    record->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), record->FileName);
  }
  // The reference points into storage_, so it is good only as long as this object lives.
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
  // folderLink needs all three: the directory attribute, the reparse attribute and one of the two
  // link tags. The cloud folder fails on its tag, the plain folder on its attributes, and the link
  // to a file on the directory attribute, though its tag is a link's.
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
    // The item's name and stat point into the two variables passed here, so they must outlive it
    // and stay unchanged while it is read.
    ListedItem item = win32::listedItemOf(*record, &name, &st);
    EXPECT_EQ(name, "Bücher 照片");
    EXPECT_EQ(item.type, c.type) << c.attributes;
    EXPECT_EQ(item.hidden, c.hidden) << c.attributes;
    EXPECT_EQ(item.system, c.system) << c.attributes;
    EXPECT_EQ(item.folderLink, c.folderLink) << c.attributes << " " << c.reparseTag;
    EXPECT_EQ(item.stat != nullptr, c.type == ListedType::File) << c.attributes;
    if (item.stat) {
      // A size cut to its low 32 bits would come out as 2.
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
  // 0xD800 opens a surrogate pair, but 'b' cannot close it. The array has no terminator, so the
  // view below is given its length.
  const wchar_t name[] = {L'a', 0xD800, L'b'};
  ListingRecord record(std::wstring_view(name, 3), FILE_ATTRIBUTE_NORMAL);
  std::string text;
  ItemStat st;
  win32::listedItemOf(*record, &text, &st);
  // The three bytes are U+FFFD in UTF-8. The literal is split because "b" is a hex digit and would
  // otherwise be read as part of the last escape.
  EXPECT_EQ(text, "a\xEF\xBF\xBD" "b");
}

// Splits a count of 100 ns steps into the two halves of a FILETIME, the low one first; -1 would
// give all 64 bits set.
FILETIME fileTimeOf(std::int64_t steps) {
  auto u = static_cast<std::uint64_t>(steps);
  return {static_cast<DWORD>(u & 0xFFFFFFFF), static_cast<DWORD>(u >> 32)};
}

TEST(WindowsFolderHandleTest, TimesDropTheFractionTowardZeroOverTheWholeRange) {
  constexpr std::int64_t kEpoch = 116'444'736'000'000'000;  // 1970 in 100 ns steps since 1601
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(kEpoch)), 0);
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(kEpoch + 15'000'000)), 1);
  // 1.5 s before 1970: the whole-second division gives -2 with half a second left over, and the
  // correction for negative times raises that to -1. Rounding down would leave -2.
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(kEpoch - 15'000'000)), -1);
  // The earliest FILETIME has no fraction, so the correction must not apply and the result is the
  // exact distance between the two epochs.
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(0)), -11'644'473'600);
  // All 64 bits set: read as signed, this would be -1 step. Unsigned, it is 1,844,674,407,370
  // whole seconds, less the 11,644,473,600 up to 1970.
  EXPECT_EQ(win32::unixSeconds({0xFFFFFFFF, 0xFFFFFFFF}), 1'833'029'933'770);
  // The start of 2100 in UTC, past what a signed 32-bit count of seconds can hold.
  EXPECT_EQ(win32::unixSeconds(fileTimeOf(kEpoch + 4'102'444'800LL * 10'000'000)), 4'102'444'800);
}

}  // namespace
}  // namespace platform
