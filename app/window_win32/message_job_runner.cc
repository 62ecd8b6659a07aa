/*
 * Folds progress reports: only one that finds latest_ empty posts a message, and deliver() empties
 * it again, so later reports just replace the waiting one.
 */
#include "app/window_win32/message_job_runner.h"

void MessageJobRunner::reportProgress(const ProgressReport& report) {
  bool post = false;
  {
    std::lock_guard lock(mutex_);
    post = !latest_.has_value();
    latest_ = report;
  }
  if (post) PostMessageW(window_, kDeliveryMessage, kProgress, 0);
}

void MessageJobRunner::deliver(WPARAM kind) {
  if (kind == kEnd) {
    finish();
    return;
  }
  std::optional<ProgressReport> report;
  {
    std::lock_guard lock(mutex_);
    report.swap(latest_);
  }
  // Called with the mutex released, so the job can report while the window draws.
  if (report) progressed(*report);
}
