// Totals with each shared file once, and the groups of names behind them.
#include "snapshot/snapshot_totals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "snapshot/shared_files.h"

namespace {

FileRecord file(const char* name, std::int64_t size, std::int64_t onDisk) {
  FileRecord f(name);
  f.setSize(size);
  f.setAllocatedSize(onDisk);
  return f;
}

// Folder 0 holds x (three names: also in 1 and 2), one (alone) and an unread
// file; folder 1 two names of y, a file reached twice (also in 2: one link,
// two names, as a bind mount gives) and z, whose other name is outside the
// snapshot.
std::vector<FolderRecord> sharingFolders() {
  std::vector<FolderRecord> folders;
  for (const char* name : {"", "b", "c"}) folders.emplace_back(name, "/r");
  folders[0].files = {file("one", 10, 4096), file("unread", 0, 0), file("x", 5000, 8192)};
  folders[0].files[1] = FileRecord("unread");
  folders[0].sharedFiles = {{2, 3, 1, 100}};
  folders[1].files = {file("twice", 7, 4096), file("x", 5000, 8192), file("y1", 300, 4096), file("y2", 300, 4096),
                      file("z", 1, 4096)};
  folders[1].sharedFiles = {{0, 1, 1, 400}, {1, 3, 1, 100}, {2, 2, 1, 200}, {3, 2, 1, 200}, {4, 2, 1, 300}};
  folders[2].files = {file("twice", 7, 4096), file("x", 5000, 8192)};
  folders[2].sharedFiles = {{0, 1, 1, 400}, {1, 3, 1, 100}};
  return folders;
}

TEST(SharedFilesTest, GroupsHoldEveryNameOfAFileThatHasTwoOrMoreInTheSnapshot) {
  std::vector<SharedFileGroup> groups = sharedFileGroups(sharingFolders());
  ASSERT_EQ(groups.size(), 3u);  // z has one name here
  EXPECT_EQ(groups[0].linkCount, 3u);
  EXPECT_EQ(groups[0].names, (std::vector<FileName>{{0, 2}, {1, 1}, {2, 1}}));
  EXPECT_EQ(groups[1].linkCount, 2u);  // one link, two places
  EXPECT_EQ(groups[1].names, (std::vector<FileName>{{1, 0}, {2, 0}}));
  EXPECT_EQ(groups[2].linkCount, 2u);
  EXPECT_EQ(groups[2].names, (std::vector<FileName>{{1, 2}, {1, 3}}));

  // The same inode on another device is another file.
  std::vector<FolderRecord> folders = sharingFolders();
  folders[2].sharedFiles[1].device = 2;
  groups = sharedFileGroups(folders);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].names, (std::vector<FileName>{{0, 2}, {1, 1}}));
}

TEST(SnapshotTotalsTest, EachSharedFileCountsOnceInBothSizes) {
  SnapshotTotals t = snapshotTotals(sharingFolders());
  EXPECT_EQ(t.folders, 3u);
  EXPECT_EQ(t.files, 10u);
  EXPECT_EQ(t.apparentBytes, 10u + 5000 + 7 + 300 + 1);
  EXPECT_EQ(t.bytesOnDisk, 4096u + 8192 + 4096 + 4096 + 4096);
  EXPECT_EQ(t.sharedBytesSaved, 2u * 5000 + 7 + 300);

  // The same folders far apart, as in a snapshot large enough to be counted
  // in runs of folders on several threads: a shared file's names fall into
  // different runs.
  std::vector<FolderRecord> farApart;
  for (FolderRecord& f : sharingFolders()) {
    farApart.push_back(std::move(f));
    for (int i = 0; i < 9000; ++i) farApart.emplace_back("empty", "/r");
  }
  const SnapshotTotals spread = snapshotTotals(farApart);
  EXPECT_EQ(spread.folders, 27003u);
  EXPECT_EQ(spread.files, t.files);
  EXPECT_EQ(spread.apparentBytes, t.apparentBytes);
  EXPECT_EQ(spread.bytesOnDisk, t.bytesOnDisk);
  EXPECT_EQ(spread.sharedBytesSaved, t.sharedBytesSaved);

  // Without identities every name counts.
  std::vector<FolderRecord> folders = sharingFolders();
  for (FolderRecord& f : folders) f.sharedFiles.clear();
  t = snapshotTotals(folders);
  EXPECT_EQ(t.apparentBytes, 10u + 3 * 5000 + 2 * 7 + 2 * 300 + 1);
  EXPECT_EQ(t.sharedBytesSaved, 0u);
}

TEST(SnapshotTotalsTest, SumsStopAtTheLargestValueInsteadOfWrapping) {
  std::vector<FolderRecord> folders;
  folders.emplace_back("", "/");
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  folders[0].files = {file("a", most, most), file("b", most, most), file("c", 5, 4096)};
  SnapshotTotals t = snapshotTotals(folders);
  EXPECT_EQ(t.apparentBytes, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(t.bytesOnDisk, std::numeric_limits<std::uint64_t>::max());

  // Also when the largest sizes lie in folders counted apart.
  for (int i = 0; i < 20000; ++i) folders.emplace_back("empty", "/");
  folders.back().files = {file("d", most, most)};
  folders[0].files.pop_back();  // a and b alone come to one below the largest value
  t = snapshotTotals(folders);
  EXPECT_EQ(t.apparentBytes, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(t.bytesOnDisk, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
