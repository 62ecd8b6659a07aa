#pragma once

#include <atomic>
#include <thread>

#include "app/common/failure_lines.h"
#include "app/window_model/job_runner.h"
#include "snapshot/job_progress.h"

// Runs one job at a time on a thread of its own; each window's runner says
// how the job's reports and its end reach the window's thread (in the order
// they were sent, every report before the end). Failures go to standard
// output on the job's thread, as they are met. Cancel is a flag the
// window's thread sets and the job reads.
class ThreadedJobRunner : public JobRunner, protected JobProgress {
 public:
  // JobRunner
  bool start(Work work, Listener listener) final;
  void cancel() final { cancel_ = true; }

 protected:
  ThreadedJobRunner() = default;
  ~ThreadedJobRunner() override = default;

  // On the job's thread, once the job has ended: have finish() called on the window's thread.
  virtual void postEnd() = 0;
  // On the window's thread: a report the job sent.
  void progressed(const ProgressReport& report);
  // On the window's thread, after postEnd: waits for the thread, frees the
  // job's memory and tells the listener the outcome.
  void finish();
  // For the destructor of a window's runner: the window closes only once a
  // job has ended; this guards a caller that destroys the runner anyway.
  void stopAndWait();

 private:
  // JobProgress, called on the job thread; reportProgress is the window's runner's.
  void reportFailure(const ScanFailure& failure) final;
  bool isCancelled() const final { return cancel_; }

  std::atomic<bool> busy_ = false;
  std::atomic<bool> cancel_ = false;
  std::thread thread_;
  FailureLines failureLines_;  // the job thread's
  Listener listener_;
  JobOutcome outcome_ = JobOutcome::Failed;  // set on the job thread before postEnd
};
