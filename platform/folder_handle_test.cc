// Folder handles on every system: the times of a query.
#include "platform/folder_handle.h"

#include <gtest/gtest.h>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::TempDir;

TEST(ItemStatTest, TimesDropTheFractionTowardZero) {
  struct Case {
    std::int64_t sec;
    long nsec;
    std::int64_t expected;
  };
  const Case cases[] = {
      {0, 999999999, 0},
      {-1, 0, -1},                       // 1969-12-31 23:59:59
      {-1, 500000000, 0},                // half a second before 1970
      {-2, 1, -1},                       // -1.999999999
      {1700000000, 999999999, 1700000000},
      {2147483647, 0, 2147483647},       // last 32-bit second
      {-2147483648LL, 0, -2147483648LL},
      {4102444800LL, 0, 4102444800LL},   // beyond 32 bits: the true value
  };
  TempDir dir;
  test_support::writeFile(dir / "f");
  FsResult<FolderHandle> folder = FolderHandle::openPath(dir.path());
  ASSERT_TRUE(folder) << folder.error().systemMessage;
  for (const Case& c : cases) {
    test_support::setModifiedTime(dir / "f", c.sec, c.nsec);
    FsResult<ItemStat> st = folder->statChild("f", LinkMode::Own);
    ASSERT_TRUE(st) << st.error().systemMessage;
    EXPECT_EQ(st->modifiedSeconds, c.expected) << c.sec << "." << c.nsec;
  }
}

}  // namespace
}  // namespace platform
