/*
 * Checks on Windows paths how a root folder becomes the save dialog's file name and start folder.
 */
#include "app/window_model/page_file_name.h"

#include <gtest/gtest.h>

namespace {

// Windows paths: drive roots, "\" and "/" between the parts.
TEST(PageFileNameWindows, FollowsTheRootFolder) {
  struct Case {
    const char* root;
    const char* fileName;
    const char* startFolder;
  };
  // A root written with "/" gives a start folder with "\", and the parent of D:\Photos keeps its
  // backslash, since D: alone would not mean the drive's root.
  const Case cases[] = {
      {"C:\\Data\\Photos", "Photos.html", "C:\\Data"},     {"C:\\Data\\Photos\\", "Photos.html", "C:\\Data"},
      {"C:/Data/Photos", "Photos.html", "C:\\Data"},       {"D:\\Photos", "Photos.html", "D:\\"},
      {"C:\\srv\\快照 2024", "快照 2024.html", "C:\\srv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(defaultPageFileName(c.root), c.fileName) << c.root;
    EXPECT_EQ(saveDialogStartFolder(c.root), c.startFolder) << c.root;
  }
}

}  // namespace
