// The page file on Windows: written under a temporary name in the target's
// folder and put in place whole, replacing an older page only then.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::listSorted;
using test_support::readFileContent;
using test_support::TempDir;

TEST(WindowsOutputFileTest, NewAndReplacedPagesAppearWholeAndNothingElseStays) {
  TempDir dir;
  const std::string target = dir / "Seite 照片.html";
  OutputFile file;
  ASSERT_TRUE(file.open(target)) << file.error();
  ASSERT_TRUE(file.write("first"));
  EXPECT_EQ(readFileContent(target), "");  // not there before it is whole
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(readFileContent(target), "first");

  OutputFile second;
  ASSERT_TRUE(second.open(target)) << second.error();
  ASSERT_TRUE(second.write("second, longer"));
  EXPECT_EQ(readFileContent(target), "first");
  ASSERT_TRUE(second.commitDurably()) << second.error();
  EXPECT_EQ(readFileContent(target), "second, longer");

  OutputFile dropped;
  ASSERT_TRUE(dropped.open(target));
  ASSERT_TRUE(dropped.write("never"));
  dropped.discard();
  EXPECT_EQ(readFileContent(target), "second, longer");
  EXPECT_EQ(listSorted(dir.path()), std::vector<std::string>{"Seite 照片.html"});
}

TEST(WindowsOutputFileTest, AFolderOrAMissingFolderIsRefused) {
  TempDir dir;
  test_support::makeTree(dir.path(), {"folder/"});
  OutputFile file;
  EXPECT_FALSE(file.open(dir / "folder"));
  EXPECT_FALSE(file.error().empty());
  EXPECT_FALSE(file.open(dir / "missing\\page.html"));
  EXPECT_FALSE(file.error().empty());
  EXPECT_EQ(listSorted(dir.path()), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace platform
