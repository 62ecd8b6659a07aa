#include "platform/coarse_clock.h"

#include <time.h>

namespace platform {

std::chrono::steady_clock::time_point coarseSteadyNow() {
#ifdef CLOCK_MONOTONIC_COARSE
  // The monotonic clock as of the last tick: a few nanoseconds against some
  // twenty for the exact one. The standard library's steady clock is the
  // monotonic clock, so the two compare.
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0) {
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                                 std::chrono::nanoseconds(now.tv_nsec));
  }
#endif
  return std::chrono::steady_clock::now();
}

}  // namespace platform
