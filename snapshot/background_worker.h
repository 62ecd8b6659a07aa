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
class Stopwatch {
 public:
  Stopwatch() : start_(Clock::now()) {}
  void Restart() { start_ = Clock::now(); }
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
  }
  // True, and restarted, when at least 50 ms have passed since the last report.
  bool ReportDue() {
    if (Elapsed() < std::chrono::milliseconds(50)) return false;
    Restart();
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_;
};
