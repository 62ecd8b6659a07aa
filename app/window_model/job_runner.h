#pragma once

#include <functional>

#include "job/job_notifier.h"
#include "snapshot/job_progress.h"

// Runs one job away from the window's thread and brings its reports and its
// end back to that thread, in the order they were sent, every report before
// the end. The Qt window's worker is one; tests run the job in place.
class JobRunner {
 public:
  using Work = std::function<JobOutcome(JobProgress&)>;
  struct Listener {
    std::function<void(const ProgressReport&)> progressed;
    std::function<void(JobOutcome)> ended;  // the job's memory is released by then
  };

  virtual ~JobRunner() = default;
  // Refused (false) while a job runs.
  virtual bool start(Work work, Listener listener) = 0;
  // Sets the flag the job reads; returns at once.
  virtual void cancel() = 0;
};
