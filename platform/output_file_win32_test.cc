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

// Takes one target through three writers in turn: a first commit with no page there yet, a durable
// commit over that page, and a write that is dropped. The folder is listed only at the end, so it
// covers the temporary files of all three.
TEST(WindowsOutputFileTest, NewAndReplacedPagesAppearWholeAndNothingElseStays) {
  TempDir dir;
  const std::string target = dir / "Seite 照片.html";
  OutputFile file;
  OutputStatus step = file.open(target);
  ASSERT_TRUE(step) << step.error().description;
  ASSERT_TRUE(file.write("first"));
  EXPECT_EQ(readFileContent(target), "");  // not there before it is whole
  step = file.commit();
  ASSERT_TRUE(step) << step.error().description;
  EXPECT_EQ(readFileContent(target), "first");

  OutputFile second;
  step = second.open(target);
  ASSERT_TRUE(step) << step.error().description;
  ASSERT_TRUE(second.write("second, longer"));
  // The new bytes are still in the temporary file; the old page keeps its name until the commit
  // replaces it.
  EXPECT_EQ(readFileContent(target), "first");
  step = second.commitDurably();
  ASSERT_TRUE(step) << step.error().description;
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
  // The folder is refused by its attributes, before a temporary file is made. The missing folder
  // gets as far as creating one, which fails with an error that is not retried.
  for (const std::string& target : {dir / "folder", dir / "missing\\page.html"}) {
    OutputStatus opened = file.open(target);
    ASSERT_FALSE(opened) << target;
    EXPECT_FALSE(opened.error().description.empty()) << target;
  }
  EXPECT_EQ(listSorted(dir.path()), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace platform
