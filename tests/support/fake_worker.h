#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "snapshot/background_worker.h"

namespace test_support {

// A worker that records every progress report and cancels on request.
class FakeWorker : public BackgroundWorker {
 public:
  struct Report {
    int percent;
    std::string text;
  };

  void ReportProgress(int percent, const std::string& text) override {
    reports.push_back({percent, text});
    if (onReport) onReport(text);
  }
  bool CancellationPending() const override {
    ++cancelChecks;
    return cancel || (cancelAfterChecks >= 0 && cancelChecks > cancelAfterChecks);
  }

  std::vector<Report> reports;
  std::function<void(const std::string&)> onReport;  // runs after a report is recorded
  bool cancel = false;                               // set it (also from onReport) to cancel
  long cancelAfterChecks = -1;                       // cancel from the check after this many
  mutable long cancelChecks = 0;
};

// A clock for Stopwatch that moves a minute on every reading, so that every
// progress report is due.
inline std::chrono::steady_clock::time_point EveryReportDueClock() {
  static std::chrono::steady_clock::time_point t{};
  t += std::chrono::minutes(1);
  return t;
}

// A clock that never moves, so that no report is ever due.
inline std::chrono::steady_clock::time_point StoppedClock() { return {}; }

}  // namespace test_support
