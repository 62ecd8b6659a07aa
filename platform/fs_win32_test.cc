// The Windows side of the file-system layer: path text with drive and
// network roots, listings with the attributes as the file system keeps
// them, long paths, and the listing records the test machine cannot make.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/find_data_win32.h"
#include "platform/fs.h"
#include "platform/wide_text_win32.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::makeTree;
using test_support::TempDir;

// "C:\" keeps its separator because that is part of the drive root, while the root of a network
// path is counted without one. "C:/Data//x/./y/../z" gets backslashes, loses the doubled separator
// and the ".", and ".." removes "y", which leaves "C:\Data\x\z".
TEST(WindowsPathTextTest, FullPathKeepsDriveRootsAndDropsTrailingSeparators) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"C:\\", "C:\\"},
      {"C:/", "C:\\"},
      {"C:\\Data\\", "C:\\Data"},
      {"c:\\Data", "c:\\Data"},  // letter case as given
      {"C:/Data//x/./y/../z", "C:\\Data\\x\\z"},
      {"\\\\server\\share\\", "\\\\server\\share"},
      {"\\\\server\\share\\a\\b\\", "\\\\server\\share\\a\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(fullPath(c.in), c.out) << c.in;

  TempDir dir;
  makeTree(dir.path(), {"sub/"});
  wchar_t old[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old);
  // This changes the current folder for the whole process, hence the call that restores it after
  // the checks. Relative paths need a real starting point, here "sub", so "..\z" must land in the
  // temporary folder itself.
  ASSERT_TRUE(SetCurrentDirectoryW(win32::widen(dir / "sub").c_str()));
  EXPECT_EQ(fullPath("x\\y\\"), dir / "sub\\x\\y");
  EXPECT_EQ(fullPath("..\\z"), dir / "z");
  SetCurrentDirectoryW(old);
}

// The rows turn on where the root ends. "C:\Data" has no separator past its root, so its folder is
// the root itself. "\\?\C:\a\b" has a root of 7 characters and its last separator at 8, which
// gives "\\?\C:\a" and "b". A network share is a root and therefore has no folder above it.
TEST(WindowsPathTextTest, FolderPartLastComponentRootPartAndJoin) {
  struct Case {
    const char* path;
    const char* folder;
    const char* last;
    const char* root;
  };
  const Case cases[] = {
      {"C:\\", "", "", "C:\\"},
      {"C:\\Data", "C:\\", "Data", "C:\\"},
      {"C:\\Data\\x y.z", "C:\\Data", "x y.z", "C:\\"},
      {"\\\\server\\share", "", "", "\\\\server\\share"},
      {"\\\\server\\share\\a", "\\\\server\\share", "a", "\\\\server\\share"},
      {"\\\\?\\C:\\a\\b", "\\\\?\\C:\\a", "b", "\\\\?\\C:\\"},
      {"rel\\name", "rel", "name", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(lastComponent(c.path), c.last) << c.path;
    EXPECT_EQ(rootPart(c.path), c.root) << c.path;
  }
  EXPECT_EQ(joinPath("C:\\", "Data"), "C:\\Data");
  EXPECT_EQ(joinPath("C:\\Data", "x"), "C:\\Data\\x");
  EXPECT_EQ(joinPath("\\\\server\\share", "x"), "\\\\server\\share\\x");
}

// The "\\?\" prefix lifts the old length limit but also turns off path parsing, so forward slashes
// must be converted beforehand. A network path swaps its two leading backslashes for "\\?\UNC\". A
// path that has the prefix must not get it twice, and a relative one stays as it is because the
// long form needs a full path.
TEST(WindowsPathTextTest, SystemPathTakesTheLongForms) {
  EXPECT_EQ(win32::systemPath("C:\\a/b"), L"\\\\?\\C:\\a\\b");
  EXPECT_EQ(win32::systemPath("\\\\server\\share\\a"), L"\\\\?\\UNC\\server\\share\\a");
  EXPECT_EQ(win32::systemPath("\\\\?\\C:\\a"), L"\\\\?\\C:\\a");
  EXPECT_EQ(win32::systemPath("rel\\a"), L"rel\\a");
}

// The call replaces the settable attributes and does not add to them, so flags wanted together
// must be passed together. A failed ASSERT in here leaves only this helper; the calling test goes
// on.
void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(win32::systemPath(path).c_str(), attributes)) << path;
}

TEST(WindowsListingTest, AttributesNamesSizesAndTimesFromTheListing) {
  TempDir dir;
  makeTree(dir.path(), {"Hidden/", "System/", ".dot/", "Bücher 照片/", "plain.txt", "system.sys"});
  test_support::writeFile(dir / "plain.txt", 5);
  // The 0.9 second fraction is there to be dropped: the check on tv_sec below would see 1589457001
  // if it were rounded.
  test_support::setModifiedTime(dir / "plain.txt", 1589457000, 900'000'000);
  SetAttributes(dir / "Hidden", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(dir / "System", FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(dir / "system.sys", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);

  FileSystem fs;
  FileSystem::Folder folder;
  FsError error;
  ASSERT_TRUE(fs.openFolder(dir.path(), &folder, &error)) << error.description();
  EXPECT_TRUE(folder.details().folder);
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(folder.readEntries(&entries, &error)) << error.description();
  std::map<std::string, FolderEntry> byName;
  for (auto& e : entries) byName[e.name] = e;

  struct Expected {
    const char* name;
    EntryKind kind;
    bool hidden, system;
  };
  // A leading "." means nothing on Windows: only the attribute hides.
  const Expected expected[] = {
      {"Hidden", EntryKind::Folder, true, false},   {"System", EntryKind::Folder, false, true},
      {".dot", EntryKind::Folder, false, false},    {"Bücher 照片", EntryKind::Folder, false, false},
      {"plain.txt", EntryKind::File, false, false}, {"system.sys", EntryKind::File, true, true},
  };
  // Equal counts, together with each expected name being found, mean that nothing extra was
  // listed, "." and ".." included.
  ASSERT_EQ(byName.size(), std::size(expected));
  for (const Expected& x : expected) {
    ASSERT_TRUE(byName.count(x.name)) << x.name;
    const FolderEntry& e = byName[x.name];
    EXPECT_EQ(e.kind, x.kind) << x.name;
    // An unknown flag would not equal either true or false, so the listing has to settle both
    // flags for folders as well as files.
    EXPECT_EQ(e.hidden, x.hidden) << x.name;
    EXPECT_EQ(e.system, x.system) << x.name;
  }
  const FolderEntry& plain = byName["plain.txt"];
  // Size and time must come with the listing itself; no readEntryDetails call is made for this
  // file.
  ASSERT_TRUE(plain.detailsRead);
  EXPECT_EQ(plain.details.size, 5);
  EXPECT_EQ(plain.details.modified.tv_sec, 1589457000);

  // readEntries appends, so without clearing, the 4 folders would be added to the 6 entries
  // already there.
  entries.clear();
  ASSERT_TRUE(folder.readEntries(&entries, &error, ListingScope::FoldersOnly));
  EXPECT_EQ(entries.size(), 4u);

  ItemDetails details;
  // The non-ASCII name has to survive the way back from narrow text to a system path.
  ASSERT_TRUE(folder.readEntryDetails("Bücher 照片", &details, &error)) << error.description();
  EXPECT_TRUE(details.folder);
  EXPECT_FALSE(fs.readDetails(dir / "missing", nullptr, &details, &error));
  EXPECT_EQ(error.kind, "NotFound");
}

TEST(WindowsListingTest, PathsPastTheOldLimitAreListedAndRead) {
  TempDir dir;
  std::string deep = dir.path();
  // Five parts of 61 characters each, separator included, add 305 to the temporary path, which
  // alone passes the limit of 260.
  for (char c = 'a'; c < 'f'; ++c) deep += "\\" + std::string(60, c);
  ASSERT_GT(deep.size(), 260u);
  // The temporary path and the separator after it are cut off, as makeTree is given names relative
  // to its first argument.
  makeTree(dir.path(), {deep.substr(dir.path().size() + 1) + "\\inner\\file.txt"});

  FileSystem fs;
  FileSystem::Folder folder;
  FsError error;
  ASSERT_TRUE(fs.openFolder(deep, &folder, &error)) << error.description();
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(folder.readEntries(&entries, &error)) << error.description();
  // The tree holds one item at this level; "file.txt" lies inside "inner" and must not be listed
  // here.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "inner");
  ItemDetails details;
  EXPECT_TRUE(fs.readDetails(deep + "\\inner\\file.txt", nullptr, &details, &error)) << error.description();
  EXPECT_TRUE(folderExists(deep + "\\inner"));
}

// The id comes from the volume and the file index, not from the path text, so letter case and the
// kind of slash make no difference. The parent folder is read as well, since an id that was equal
// for all folders would pass the first check.
TEST(WindowsListingTest, TwoPathsToOneFolderHaveOneId) {
  TempDir dir;
  makeTree(dir.path(), {"a/b/"});
  FileSystem fs;
  ItemDetails direct, roundabout;
  FsError error;
  ASSERT_TRUE(fs.readDetails(dir / "a\\b", nullptr, &direct, &error));
  ASSERT_TRUE(fs.readDetails(dir / "A/B", nullptr, &roundabout, &error));  // names ignore case
  EXPECT_EQ(direct.id, roundabout.id);
  ASSERT_TRUE(fs.readDetails(dir / "a", nullptr, &roundabout, &error));
  EXPECT_FALSE(direct.id == roundabout.id);
}

FILETIME FileTimeOf(std::int64_t steps) {
  auto u = static_cast<std::uint64_t>(steps);
  // FILETIME holds the low half first. The value is made unsigned beforehand, so the shift and the
  // mask work on plain bits.
  return {static_cast<DWORD>(u & 0xFFFFFFFF), static_cast<DWORD>(u >> 32)};
}

TEST(WindowsListingRecordTest, TimesDropTheFractionTowardZeroOverTheWholeRange) {
  constexpr std::int64_t kEpoch = 116'444'736'000'000'000;  // 1970 in 100 ns steps since 1601
  EXPECT_EQ(win32::unixSeconds(FileTimeOf(kEpoch)), 0);
  // 15,000,000 steps of 100 ns are 1.5 seconds, which gives 1. The same distance before 1970 must
  // give -1, where rounding down would give -2.
  EXPECT_EQ(win32::unixSeconds(FileTimeOf(kEpoch + 15'000'000)), 1);
  EXPECT_EQ(win32::unixSeconds(FileTimeOf(kEpoch - 15'000'000)), -1);
  EXPECT_EQ(win32::unixSeconds(FileTimeOf(0)), -11'644'473'600);
  // With all bits set the time must be read as unsigned: about 1,844,674,407,370.96 seconds since
  // 1601, less the 11,644,473,600 up to 1970. Read as signed it would be -1 step, just before
  // 1601.
  EXPECT_EQ(win32::unixSeconds({0xFFFFFFFF, 0xFFFFFFFF}), 1'833'029'933'770);
  // This value is past the range of a signed 32-bit count of seconds.
  EXPECT_EQ(win32::unixSeconds(FileTimeOf(kEpoch + 4'102'444'800LL * 10'000'000)), 4'102'444'800);
}

// Builds a listing record by hand; fields not set here are zero. dwReserved0 is where Windows puts
// the reparse tag when the reparse attribute is set. The two size halves stand for 4294967298,
// which shows up a lost or swapped half.
WIN32_FIND_DATAW Record(const wchar_t* name, DWORD attributes, DWORD reparseTag = 0) {
  WIN32_FIND_DATAW found{};
  found.dwFileAttributes = attributes;
  found.dwReserved0 = reparseTag;
  found.nFileSizeHigh = 1;
  found.nFileSizeLow = 2;
  wcscpy(found.cFileName, name);
  return found;
}

// The directory attribute decides the kind, not the reparse tag: IO_REPARSE_TAG_SYMLINK appears
// below on both a folder and a file. Hidden and system come from the attributes in the same way
// for links as for ordinary items.
TEST(WindowsListingRecordTest, JunctionsAndFolderLinksAreFoldersLinksToFilesAreFiles) {
  struct Case {
    WIN32_FIND_DATAW record;
    EntryKind kind;
    bool hidden, system;
  };
  const Case cases[] = {
      {Record(L"junction", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_MOUNT_POINT),
       EntryKind::Folder, false, false},
      {Record(L"folder link", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK),
       EntryKind::Folder, false, false},
      {Record(L"Documents and Settings",
              FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN |
                  FILE_ATTRIBUTE_SYSTEM,
              IO_REPARSE_TAG_MOUNT_POINT),
       EntryKind::Folder, true, true},
      {Record(L"file link", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, IO_REPARSE_TAG_SYMLINK),
       EntryKind::File, false, false},
  };
  for (const Case& c : cases) {
    FolderEntry entry = win32::entryFromFindData(c.record);
    EXPECT_EQ(entry.name, win32::narrow(c.record.cFileName));
    EXPECT_EQ(entry.kind, c.kind) << entry.name;
    EXPECT_EQ(entry.hidden, c.hidden) << entry.name;
    EXPECT_EQ(entry.system, c.system) << entry.name;
    // A folder is opened to be entered, which follows the link to the
    // folder's own id; a file's details are complete.
    EXPECT_EQ(entry.detailsRead, c.kind == EntryKind::File) << entry.name;
  }
  // Index 3 is the file link, the one case whose details are read from the record, so the order of
  // the table matters here.
  FolderEntry file = win32::entryFromFindData(cases[3].record);
  EXPECT_EQ(file.details.size, (std::int64_t{1} << 32) + 2);
}

TEST(WindowsListingRecordTest, ALoneSurrogateInANameBecomesTheReplacementCharacter) {
  WIN32_FIND_DATAW found = Record(L"a?b", FILE_ATTRIBUTE_NORMAL);
  // 0xD800 is the first half of a surrogate pair, and "b" after it is no second half, so it cannot
  // be turned into UTF-8 as it stands. The "?" in the name merely keeps the place.
  found.cFileName[1] = 0xD800;
  // EF BF BD is U+FFFD in UTF-8. The literal is split in two because "b" is a hex digit and would
  // otherwise be taken into the \xBD escape.
  EXPECT_EQ(win32::entryFromFindData(found).name, "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace platform
