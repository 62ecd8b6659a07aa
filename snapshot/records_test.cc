/*
 * Checks that the records keep a value that was never set apart from a zero, though size() and
 * seconds() return 0 for both.
 */
#include "snapshot/records.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordFieldsTest, SizeAndTimeAreAbsentUntilSet) {
  FileRecord file("a.txt");
  EXPECT_FALSE(file.hasSize());
  EXPECT_EQ(file.modified().state(), ModifiedTime::State::Absent);
  file.setSize(5000000000LL);
  file.setModified(ModifiedTime::fromSeconds(-86400));
  EXPECT_TRUE(file.hasSize());
  EXPECT_EQ(file.size(), 5000000000LL);
  EXPECT_EQ(file.modified().seconds(), -86400);
  file.setSize(-5);  // no negative sizes
  EXPECT_TRUE(file.hasSize());
  EXPECT_EQ(file.size(), 0);

  FolderRecord folder("d", "/");
  EXPECT_FALSE(folder.modified().present());
  folder.setModified(ModifiedTime::readFailed());
  EXPECT_TRUE(folder.modified().present());
  EXPECT_EQ(folder.modified().state(), ModifiedTime::State::ReadFailed);
  // A failed read counts as present yet gives 0 seconds, the same figure as the time 0 set below,
  // so state() must tell them apart.
  EXPECT_EQ(folder.modified().seconds(), 0);
  folder.setModified(ModifiedTime::fromSeconds(0));
  EXPECT_EQ(folder.modified().state(), ModifiedTime::State::Seconds);
  EXPECT_EQ(folder.modified().seconds(), 0);
}

}  // namespace
