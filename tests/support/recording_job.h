#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "job/job_notifier.h"
#include "snapshot/job_progress.h"

namespace test_support {

// The one stand-in for a job's front end: records every progress report,
// failure and error, and cancels on request.
class RecordingJob : public JobProgress, public JobNotifier {
 public:
  void reportProgress(const ProgressReport& report) override {
    reports.push_back(report);
    if (onReport) onReport(report);
  }
  void reportFailure(const ScanFailure& failure) override { failures.push_back(failure); }
  // Cancel may be set from any thread (a scan hook runs on a worker).
  bool isCancelled() const override {
    ++cancelChecks;
    return cancel || (cancelAfterChecks >= 0 && cancelChecks > cancelAfterChecks);
  }
  void notifyError(const JobError& error) override { errors.push_back(error); }
  void notifyUnreadItems(std::uint64_t count) override { unreadItems = count; }
  void notifyUnmatchedPatterns(const std::vector<std::string>& patterns) override { unmatchedPatterns = patterns; }

  // The reports of one phase.
  std::vector<ProgressReport> reportsOf(JobPhase phase) const {
    std::vector<ProgressReport> found;
    for (const ProgressReport& r : reports) {
      if (r.phase == phase) found.push_back(r);
    }
    return found;
  }
  // The paths reported in one phase.
  std::vector<std::string> pathsOf(JobPhase phase) const {
    std::vector<std::string> paths;
    for (const ProgressReport& r : reportsOf(phase)) paths.push_back(r.path);
    return paths;
  }
  // The failures met in one phase: FindingFolders (the walk) or ReadingFiles.
  std::vector<ScanFailure> failuresIn(JobPhase phase) const {
    std::vector<ScanFailure> found;
    for (const ScanFailure& f : failures) {
      if (f.phase == phase) found.push_back(f);
    }
    return found;
  }
  // Back to a new job's state.
  void reset() {
    reports.clear();
    failures.clear();
    errors.clear();
    unreadItems = 0;
    unmatchedPatterns.clear();
    onReport = nullptr;
    cancel = false;
    cancelAfterChecks = -1;
    cancelChecks = 0;
  }

  std::vector<ProgressReport> reports;
  std::vector<ScanFailure> failures;
  std::vector<JobError> errors;
  std::uint64_t unreadItems = 0;  // as last told; 0: never
  std::vector<std::string> unmatchedPatterns;           // as last told
  std::function<void(const ProgressReport&)> onReport;  // runs after a report is recorded
  std::atomic<bool> cancel = false;                      // set it (also from onReport) to cancel
  long cancelAfterChecks = -1;                           // cancel from the check after this many
  mutable long cancelChecks = 0;
};

// A clock for ProgressPacer that moves a minute on every reading, so that every
// progress report is due.
inline std::chrono::steady_clock::time_point everyReportDueClock() {
  static std::chrono::steady_clock::time_point t{};
  t += std::chrono::minutes(1);
  return t;
}

// A clock that never moves, so that no report is ever due.
inline std::chrono::steady_clock::time_point stoppedClock() { return {}; }

}  // namespace test_support
