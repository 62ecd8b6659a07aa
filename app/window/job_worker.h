#pragma once

#include <QObject>

#include <atomic>
#include <thread>

#include "app/common/failure_lines.h"
#include "app/window_model/job_runner.h"
#include "snapshot/job_progress.h"

// Runs one job at a time on a thread of its own. Progress reports and the
// end reach the window's thread as queued calls, in the order they were
// sent, every report before the end. Failures go to standard output on the
// job's thread, as they are met. Cancel is a flag the window's thread sets
// and the job reads.
class JobWorker : public QObject, public JobRunner, private JobProgress {
  Q_OBJECT

 public:
  explicit JobWorker(QObject* parent = nullptr);
  ~JobWorker() override;

  // JobRunner
  bool start(Work work, Listener listener) override;
  void cancel() override { cancel_ = true; }

 private:
  // JobProgress, called on the job thread.
  void reportProgress(const ProgressReport& report) override;
  void reportFailure(const ScanFailure& failure) override;
  bool isCancelled() const override { return cancel_; }

  void complete(JobOutcome outcome);

  std::atomic<bool> busy_ = false;
  std::atomic<bool> cancel_ = false;
  std::thread thread_;
  FailureLines failureLines_;  // the job thread's
  Listener listener_;
};
