#pragma once

#include <chrono>
#include <string>

// What a job sees of the thread that runs it: progress reports and the
// cancel flag. The window and the command line each implement it.
class BackgroundWorker {
 public:
  virtual ~BackgroundWorker() = default;
  // percent is 0 for every report but the final success report (100).
  virtual void ReportProgress(int percent, const std::string& text) = 0;
  virtual bool CancellationPending() const = 0;
};

// Paces progress reports: one stopwatch per job, read when an item is met.
// The clock can be replaced, so that tests can make every report due.
class Stopwatch {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFunction = Clock::time_point (*)();

  explicit Stopwatch(NowFunction now = &Clock::now) : now_(now), start_(now_()) {}
  void Restart() { start_ = now_(); }
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_() - start_);
  }
  // True, and restarted, when at least 50 ms have passed since the last report.
  bool ReportDue() {
    Clock::time_point now = now_();
    if (now - start_ < std::chrono::milliseconds(50)) return false;
    start_ = now;
    return true;
  }

 private:
  NowFunction now_;
  Clock::time_point start_;
};
