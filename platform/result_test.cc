/*
 * Checks that a Result keeps a value and a failure apart, even when both are text, and that a
 * Status starts out as success. The helper half gives either outcome through the implicit
 * conversions.
 */
#include "platform/result.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

Result<int> half(int n) {
  if (n % 2 != 0) return failed(std::to_string(n) + " is odd");
  return n / 2;
}

TEST(ResultTest, HoldsTheValueOrWhyThereIsNone) {
  Result<int> even = half(8);
  ASSERT_TRUE(even.ok());
  EXPECT_EQ(*even, 4);
  Result<int> odd = half(7);
  EXPECT_FALSE(odd);
  EXPECT_EQ(odd.error(), "7 is odd");
}

TEST(ResultTest, AValueOfTheErrorsTypeStaysAValue) {
  // A text result and a text reason must not be taken for each other.
  Result<std::string> read = std::string("content");
  // failed() decays the literal to a const char pointer, and the constructor makes the std::string
  // error from it.
  Result<std::string> unread = failed("no such file");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), "content");
  EXPECT_EQ(read->size(), 7u);
  ASSERT_FALSE(unread.ok());
  EXPECT_EQ(unread.error(), "no such file");
}

TEST(ResultTest, StatusIsFineUntilAFailureIsGiven) {
  Status done;
  EXPECT_TRUE(done.ok());
  Status refused = failed(std::string("cannot start xdg-open"));
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), "cannot start xdg-open");
}

}  // namespace
}  // namespace platform
