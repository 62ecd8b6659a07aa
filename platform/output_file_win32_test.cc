// The page file on Windows: written under a temporary name in the target's
// folder and put in place whole, replacing an older page only then.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::ListSorted;
using test_support::ReadFileContent;
using test_support::TempDir;

TEST(WindowsOutputFileTest, NewAndReplacedPagesAppearWholeAndNothingElseStays) {
  TempDir dir;
  const std::string target = dir / "Seite 照片.html";
  OutputFile file;
  ASSERT_TRUE(file.Open(target)) << file.Error();
  ASSERT_TRUE(file.Write("first"));
  EXPECT_EQ(ReadFileContent(target), "");  // not there before it is whole
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(ReadFileContent(target), "first");

  OutputFile second;
  ASSERT_TRUE(second.Open(target)) << second.Error();
  ASSERT_TRUE(second.Write("second, longer"));
  EXPECT_EQ(ReadFileContent(target), "first");
  ASSERT_TRUE(second.CommitDurably()) << second.Error();
  EXPECT_EQ(ReadFileContent(target), "second, longer");

  OutputFile dropped;
  ASSERT_TRUE(dropped.Open(target));
  ASSERT_TRUE(dropped.Write("never"));
  dropped.Discard();
  EXPECT_EQ(ReadFileContent(target), "second, longer");
  EXPECT_EQ(ListSorted(dir.path()), std::vector<std::string>{"Seite 照片.html"});
}

TEST(WindowsOutputFileTest, AFolderOrAMissingFolderIsRefused) {
  TempDir dir;
  test_support::MakeTree(dir.path(), {"folder/"});
  OutputFile file;
  EXPECT_FALSE(file.Open(dir / "folder"));
  EXPECT_FALSE(file.Error().empty());
  EXPECT_FALSE(file.Open(dir / "missing\\page.html"));
  EXPECT_FALSE(file.Error().empty());
  EXPECT_EQ(ListSorted(dir.path()), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace platform
