// Path checks where they need POSIX.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::makeTree;
using test_support::TempDir;

// Links, which POSIX makes without privileges.
TEST(FolderExistsTest, LinksCountAsWhatTheyLeadTo) {
  TempDir dir;
  makeTree(dir.path(), {"f/", "file"});
  std::filesystem::create_directory_symlink(dir / "f", dir / "link");
  std::filesystem::create_symlink(dir / "file", dir / "file-link");
  std::filesystem::create_symlink(dir / "missing", dir / "broken");
  EXPECT_TRUE(folderExists(dir / "link"));
  EXPECT_FALSE(folderExists(dir / "file-link"));
  EXPECT_FALSE(folderExists(dir / "broken"));
}

}  // namespace
}  // namespace platform
