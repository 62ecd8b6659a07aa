#include <sched.h>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace {

// taskset and a container's cpuset narrow the cores a process may use; the
// count follows them, not the machine's.
TEST(UsableCoresTest, FollowsTheAffinity) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(platform::usableCores(), static_cast<unsigned>(CPU_COUNT(&original)));

  int first = 0;
  while (!CPU_ISSET(first, &original)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(platform::usableCores(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

}  // namespace
