/*
 * Checks systemPath on a drive path with mixed separators, a network share, a path that already
 * has the prefix and a relative path.
 */
#include "platform/wide_text_win32.h"

#include <gtest/gtest.h>

namespace platform::win32 {
namespace {

TEST(WindowsWideTextTest, SystemPathTakesTheLongForms) {
  EXPECT_EQ(systemPath("C:\\a/b"), L"\\\\?\\C:\\a\\b");
  EXPECT_EQ(systemPath("\\\\server\\share\\a"), L"\\\\?\\UNC\\server\\share\\a");
  EXPECT_EQ(systemPath("\\\\?\\C:\\a"), L"\\\\?\\C:\\a");
  EXPECT_EQ(systemPath("rel\\a"), L"rel\\a");
}

}  // namespace
}  // namespace platform::win32
