#pragma once

#include <chrono>

#include "platform/coarse_clock.h"

// Paces progress reports: one pacer per job, read when an item is met, so
// its clock is a cheap one. The clock can be replaced, so that tests can
// make every report due.
class ProgressPacer {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFunction = Clock::time_point (*)();

  explicit ProgressPacer(NowFunction now = &platform::coarseSteadyNow) : now_(now), start_(now_()) {}
  void restart() { start_ = now_(); }
  // True, and restarted, when at least 50 ms have passed since the last report.
  bool isReportDue() {
    Clock::time_point now = now_();
    if (now - start_ < std::chrono::milliseconds(50)) return false;
    start_ = now;
    return true;
  }

 private:
  NowFunction now_;
  Clock::time_point start_;
};
