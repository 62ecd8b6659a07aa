#pragma once

#include <QObject>

#include "app/window_model/threaded_job_runner.h"

// The Qt window's job runner: the job's reports and its end reach the
// window's thread as queued calls.
class JobWorker : public QObject, public ThreadedJobRunner {
  Q_OBJECT

 public:
  explicit JobWorker(QObject* parent = nullptr);
  ~JobWorker() override;

 private:
  void postEnd() override;
  void reportProgress(const ProgressReport& report) override;
};
