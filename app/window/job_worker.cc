#include "app/window/job_worker.h"

#include <QMetaObject>

#include "platform/desktop.h"

JobWorker::JobWorker(QObject* parent) : QObject(parent) {}

JobWorker::~JobWorker() {
  // The window refuses to close while a job runs; this only guards a caller
  // that destroys the worker anyway.
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

bool JobWorker::RunWorkerAsync(Work work) {
  if (busy_) return false;
  if (thread_.joinable()) thread_.join();
  busy_ = true;
  cancel_ = false;
  thread_ = std::thread([this, work = std::move(work)]() mutable {
    int result = 1;
    try {
      result = work(*this);
    } catch (...) {
      // An escaping error ends the job like any other end.
    }
    work = nullptr;  // the job's captured data goes with the job
    QMetaObject::invokeMethod(this, [this, result] { Complete(result); }, Qt::QueuedConnection);
  });
  return true;
}

void JobWorker::ReportProgress(int percent, const std::string& text) {
  QString qtext = QString::fromStdString(text);
  QMetaObject::invokeMethod(
      this, [this, percent, qtext] { emit ProgressChanged(percent, qtext); }, Qt::QueuedConnection);
}

void JobWorker::Complete(int result) {
  if (thread_.joinable()) thread_.join();
  platform::ReturnFreedMemory();
  busy_ = false;
  emit RunWorkerCompleted(result);
}
