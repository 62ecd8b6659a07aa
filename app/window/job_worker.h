#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "job/job_notifier.h"
#include "snapshot/job_progress.h"

// Runs one job at a time on a thread of its own. Progress reports and the
// completion reach the window's thread as queued signals, in the order they
// were sent, every report before the completion. Failures go to standard
// output on the job's thread, as they are met. Cancel is a flag the window's
// thread sets and the job reads.
class JobWorker : public QObject, public JobProgress {
  Q_OBJECT

 public:
  using Work = std::function<JobOutcome(JobProgress&)>;

  explicit JobWorker(QObject* parent = nullptr);
  ~JobWorker() override;

  // Starts work on the job thread. Refused (false) while a job runs.
  bool start(Work work);
  // From the start of a job until just before its completion is delivered.
  bool isBusy() const { return busy_; }
  void cancel() { cancel_ = true; }

  // JobProgress, called on the job thread.
  void reportProgress(const ProgressReport& report) override;
  void reportFailure(const ScanFailure& failure) override;
  bool isCancelled() const override { return cancel_; }

 signals:
  void progressChanged(const QString& text);
  // The job's thread has ended and everything it held is released.
  void finished(JobOutcome outcome);

 private:
  void complete(JobOutcome outcome);

  std::atomic<bool> busy_ = false;
  std::atomic<bool> cancel_ = false;
  std::thread thread_;
};
