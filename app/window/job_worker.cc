#include "app/window/job_worker.h"

JobWorker::JobWorker(QObject* parent) : QObject(parent) {}

JobWorker::~JobWorker() { stopAndWait(); }

void JobWorker::postEnd() {
  QMetaObject::invokeMethod(
      this, [this] { finish(); }, Qt::QueuedConnection);
}

void JobWorker::reportProgress(const ProgressReport& report) {
  QMetaObject::invokeMethod(
      this, [this, report] { progressed(report); }, Qt::QueuedConnection);
}
