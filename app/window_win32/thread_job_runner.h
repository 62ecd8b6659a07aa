#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "app/common/failure_lines.h"
#include "app/window_model/job_runner.h"
#include "snapshot/job_progress.h"

// Runs one job at a time on a thread of its own and brings its reports and
// its end back to the window's thread as posted messages, in the order they
// were sent. Reports are folded: the window gets the latest one, so a fast
// scan cannot fill the thread's message queue. Failures go to standard
// output on the job's thread, as they are met.
class ThreadJobRunner : public JobRunner, private JobProgress {
 public:
  // The message the window passes on to deliver(); wParam and lParam as posted.
  static constexpr UINT kDeliveryMessage = WM_APP + 1;

  explicit ThreadJobRunner(HWND window) : window_(window) {}
  ~ThreadJobRunner() override;

  // JobRunner
  bool start(Work work, Listener listener) override;
  void cancel() override { cancel_ = true; }

  // On the window's thread, for each kDeliveryMessage.
  void deliver(WPARAM kind);

 private:
  enum Kind : WPARAM { kProgress = 1, kEnd = 2 };

  // JobProgress, called on the job thread.
  void reportProgress(const ProgressReport& report) override;
  void reportFailure(const ScanFailure& failure) override;
  bool isCancelled() const override { return cancel_; }

  HWND window_;
  std::atomic<bool> busy_ = false;
  std::atomic<bool> cancel_ = false;
  std::thread thread_;
  FailureLines failureLines_;  // the job thread's
  Listener listener_;

  std::mutex mutex_;
  std::optional<ProgressReport> latest_;  // posted, not yet delivered
  JobOutcome outcome_ = JobOutcome::Failed;
};
