/*
 * Checks that a version is cut to two components and that shorter ones stay whole.
 */
#include "app/common/app_info.h"

#include <gtest/gtest.h>

namespace {

TEST(AppInfoTest, ShortVersionTakesTwoComponents) {
  EXPECT_EQ(app_info::firstTwoComponents("2.13.0.0"), "2.13");
  EXPECT_EQ(app_info::firstTwoComponents("2.13"), "2.13");
  EXPECT_EQ(app_info::firstTwoComponents("7"), "7");
}

}  // namespace
