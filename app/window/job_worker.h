#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "snapshot/background_worker.h"

// Runs one job at a time on a thread of its own. Progress reports and the
// completion reach the window's thread as queued signals, in the order they
// were sent, every report before the completion. Cancel is a flag the
// window's thread sets and the job reads.
class JobWorker : public QObject, public BackgroundWorker {
  Q_OBJECT

 public:
  // The job's result as the caller sees it: an exit status for automated runs.
  using Work = std::function<int(BackgroundWorker&)>;

  explicit JobWorker(QObject* parent = nullptr);
  ~JobWorker() override;

  // Starts work on the job thread. Refused (false) while a job runs.
  bool RunWorkerAsync(Work work);
  // From the start of a job until just before its completion is delivered.
  bool IsBusy() const { return busy_; }
  void CancelAsync() { cancel_ = true; }

  // BackgroundWorker, called on the job thread.
  void ReportProgress(int percent, const std::string& text) override;
  bool CancellationPending() const override { return cancel_; }

 signals:
  void ProgressChanged(int percent, const QString& text);
  // The job's thread has ended and everything it held is released.
  void RunWorkerCompleted(int result);

 private:
  void Complete(int result);

  std::atomic<bool> busy_ = false;
  std::atomic<bool> cancel_ = false;
  std::thread thread_;
};
