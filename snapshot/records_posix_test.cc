// Records' paths with POSIX separators.
#include "snapshot/records.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderRecordTest, FullPathJoinsAndFoldsOneDoubledSeparator) {
  struct Case {
    const char* name;
    const char* path;
    const char* full;
  };
  // The root joins to "//", which folds to "/". The last case joins to "/a/", whose final
  // separator has no neighbour to fold with, so it stays.
  const Case cases[] = {
      {"", "/", "/"},
      {"Data", "/", "/Data"},
      {"Pics", "/Data", "/Data/Pics"},
      {"a b.c", "/x y/z", "/x y/z/a b.c"},
      {"c", "/a//b", "/a/b/c"},
      {"", "/a", "/a/"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderRecord(c.name, c.path).fullPath(), c.full) << c.name << " in " << c.path;
}

}  // namespace
