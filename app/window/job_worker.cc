#include "app/window/job_worker.h"

#include <QMetaObject>

#include <iostream>

#include "app/common/user_texts.h"
#include "platform/desktop.h"

JobWorker::JobWorker(QObject* parent) : QObject(parent) {}

JobWorker::~JobWorker() {
  // The window closes only once a job has ended; this only guards a caller
  // that destroys the worker anyway.
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

bool JobWorker::start(Work work, Listener listener) {
  if (busy_) return false;
  if (thread_.joinable()) thread_.join();
  busy_ = true;
  cancel_ = false;
  failureLines_ = FailureLines();
  listener_ = std::move(listener);
  thread_ = std::thread([this, work = std::move(work)]() mutable {
    JobOutcome outcome = JobOutcome::Failed;
    try {
      outcome = work(*this);
    } catch (...) {
      // An escaping error ends the job like any other failure.
    }
    work = nullptr;  // the job's captured data goes with the job
    QMetaObject::invokeMethod(this, [this, outcome] { complete(outcome); }, Qt::QueuedConnection);
  });
  return true;
}

void JobWorker::reportProgress(const ProgressReport& report) {
  QMetaObject::invokeMethod(
      this,
      [this, report] {
        if (listener_.progressed) listener_.progressed(report);
      },
      Qt::QueuedConnection);
}

void JobWorker::reportFailure(const ScanFailure& failure) {
  if (std::optional<std::string> line = failureLines_.lineFor(failure)) std::cout << *line << '\n' << std::flush;
}

void JobWorker::complete(JobOutcome outcome) {
  if (thread_.joinable()) thread_.join();
  platform::returnFreedMemory();
  busy_ = false;
  Listener listener = std::move(listener_);
  listener_ = {};
  if (listener.ended) listener.ended(outcome);
}
