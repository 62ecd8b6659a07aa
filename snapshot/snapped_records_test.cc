/*
 * Checks what a fresh SnapSettings holds, how a folder's full path is put together, and how size
 * and time fields read as text through their keys. The tests share no state; each builds its own
 * records.
 */
#include "snapshot/snapped_records.h"

#include <gtest/gtest.h>

#include "snapshot/snap_settings.h"

namespace {

TEST(SnapSettingsTest, NewRecordSkipsHiddenAndSystemItemsAndLinksNothing) {
  SnapSettings s;
  EXPECT_TRUE(s.rootFolder.empty());
  EXPECT_TRUE(s.title.empty());
  EXPECT_TRUE(s.outputFile.empty());
  EXPECT_TRUE(s.skipHiddenItems);
  EXPECT_TRUE(s.skipSystemItems);
  EXPECT_FALSE(s.openInBrowser);
  EXPECT_FALSE(s.linkFiles);
  EXPECT_TRUE(s.linkRoot.empty());
}

TEST(SnappedFolderTest, FullPathJoinsAndFoldsOneDoubledSeparator) {
  struct Case {
    const char* name;
    const char* path;
    const char* full;
  };
  // The join adds a separator every time, so "" in "/" starts as "//" and folds to "/", while ""
  // in "/a" keeps its trailing one. "c" in "/a//b" becomes "/a//b/c", then "/a/b/c".
  const Case cases[] = {
      {"", "/", "/"},
      {"Data", "/", "/Data"},
      {"Pics", "/Data", "/Data/Pics"},
      {"a b.c", "/x y/z", "/x y/z/a b.c"},
      {"c", "/a//b", "/a/b/c"},
      {"", "/a", "/a/"},
  };
  for (const Case& c : cases) EXPECT_EQ(SnappedFolder(c.name, c.path).GetFullPath(), c.full) << c.name << " in " << c.path;
}

TEST(RecordPropertiesTest, FixedFieldsReadThroughTheirKeys) {
  SnappedFile file("a.txt");
  EXPECT_EQ(file.GetProp(kSizeKey), "");
  EXPECT_EQ(file.GetProp(kModifiedKey), "");
  file.SetSize(5000000000LL);
  file.SetModified(ModifiedTime::FromSeconds(-86400));
  EXPECT_EQ(file.GetProp("大小"), "5000000000");
  EXPECT_EQ(file.GetProp("修改"), "-86400");
  EXPECT_EQ(file.GetProp("other"), "");
  EXPECT_EQ(file.GetProp("大"), "");  // keys compare exactly
  file.SetModified(ModifiedTime::Dash());
  EXPECT_EQ(file.GetProp(kModifiedKey), "-");
  // Zero is a real size: absent is stored as -1, so an empty file reads "0" and not "".
  file.SetSize(0);
  EXPECT_EQ(file.GetProp(kSizeKey), "0");

  SnappedFolder folder("d", "/");
  EXPECT_EQ(folder.GetProp(kModifiedKey), "");
  EXPECT_FALSE(folder.Modified().present());
  // Empty and Absent both read as ""; only present() and state() tell them apart.
  folder.SetModified(ModifiedTime::Empty());
  EXPECT_TRUE(folder.Modified().present());
  EXPECT_EQ(folder.GetProp(kModifiedKey), "");
  folder.SetModified(ModifiedTime::FromSeconds(0));
  EXPECT_EQ(folder.GetProp(kModifiedKey), "0");
  EXPECT_EQ(folder.GetProp(kSizeKey), "");  // folders have no size
}

}  // namespace
