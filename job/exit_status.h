#pragma once

#include "job/job_notifier.h"
#include "platform/signals.h"

// The exit statuses of the command line.
enum ExitStatus : int {
  kExitPageWritten = 0,
  kExitFailed = 1,        // the job failed, or the input or output folder is missing
  kExitUsage = 2,         // the command line could not be read or asks for no job
  kExitCancelled = 130,   // Ctrl+C (SIGINT) stopped the job
  kExitTerminated = 143,  // SIGTERM stopped the job (POSIX: 128 + the signal's number)
};

// How a finished job ends the program; the window and the headless run alike.
inline int exitStatusOf(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::Written: return kExitPageWritten;
    case JobOutcome::Cancelled: return platform::cancelSignalled() ? platform::cancelledExitStatus() : kExitCancelled;
    case JobOutcome::Failed: return kExitFailed;
  }
  return kExitFailed;
}
