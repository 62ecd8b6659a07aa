#include "app/window_win32/thread_job_runner.h"

#include <iostream>

#include "platform/desktop.h"

ThreadJobRunner::~ThreadJobRunner() {
  // The window closes only once a job has ended; this guards a caller
  // that destroys the runner anyway.
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

bool ThreadJobRunner::start(Work work, Listener listener) {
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
    {
      std::lock_guard lock(mutex_);
      outcome_ = outcome;
    }
    PostMessageW(window_, kDeliveryMessage, kEnd, 0);
  });
  return true;
}

void ThreadJobRunner::reportProgress(const ProgressReport& report) {
  bool post = false;
  {
    std::lock_guard lock(mutex_);
    post = !latest_.has_value();
    latest_ = report;
  }
  if (post) PostMessageW(window_, kDeliveryMessage, kProgress, 0);
}

void ThreadJobRunner::reportFailure(const ScanFailure& failure) {
  if (std::optional<std::string> line = failureLines_.lineFor(failure)) std::cout << *line << '\n' << std::flush;
}

void ThreadJobRunner::deliver(WPARAM kind) {
  if (kind == kProgress) {
    std::optional<ProgressReport> report;
    {
      std::lock_guard lock(mutex_);
      report.swap(latest_);
    }
    if (report && listener_.progressed) listener_.progressed(*report);
    return;
  }
  if (thread_.joinable()) thread_.join();
  platform::returnFreedMemory();
  busy_ = false;
  Listener listener = std::move(listener_);
  listener_ = {};
  JobOutcome outcome;
  {
    std::lock_guard lock(mutex_);
    outcome = outcome_;
  }
  if (listener.ended) listener.ended(outcome);
}
