/*
 * Runs a job on its own thread and hands its outcome back to the window's thread. start launches
 * the thread, the thread calls postEnd as its last act, and finish then joins it before it reads
 * the outcome.
 */
#include "app/window_model/threaded_job_runner.h"

#include <iostream>

#include "platform/desktop.h"

bool ThreadedJobRunner::start(Work work, Listener listener) {
  if (busy_) return false;
  // A finished thread stays joinable until joined, and assigning to a joinable std::thread ends
  // the program.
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
    // Stored before postEnd; the join in finish makes the plain field safe to read there.
    outcome_ = outcome;
    postEnd();
  });
  return true;
}

void ThreadedJobRunner::progressed(const ProgressReport& report) {
  if (listener_.progressed) listener_.progressed(report);
}

void ThreadedJobRunner::finish() {
  if (thread_.joinable()) thread_.join();
  platform::returnFreedMemory();
  busy_ = false;
  // Moved out, with busy_ already cleared, so that ended may start the next job without its
  // listener being overwritten.
  Listener listener = std::move(listener_);
  listener_ = {};
  if (listener.ended) listener.ended(outcome_);
}

// The listener is not told of this end.
void ThreadedJobRunner::stopAndWait() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

void ThreadedJobRunner::reportFailure(const ScanFailure& failure) {
  if (std::optional<std::string> line = failureLines_.lineFor(failure)) std::cout << *line << '\n' << std::flush;
}
