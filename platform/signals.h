#pragma once

namespace platform {

// Makes Ctrl+C (SIGINT) and SIGTERM ask the running job to stop instead of
// ending the process. A second such signal ends the process at once, as
// does the first one inside an EndAtOnceOnCancel, with cancelledExitStatus().
void installCancelSignals(int cancelledStatus);

// While one is alive, a cancel signal ends the process at once (with the
// status InstallCancelSignals was given) instead of setting the flag. For
// waits the job cannot break off itself, such as opening a pipe that nobody
// reads yet, and direct writes that could not be taken back anyway. A signal
// that came before it ends the process as soon as it is made.
class EndAtOnceOnCancel {
 public:
  EndAtOnceOnCancel();
  ~EndAtOnceOnCancel();
  EndAtOnceOnCancel(const EndAtOnceOnCancel&) = delete;
  EndAtOnceOnCancel& operator=(const EndAtOnceOnCancel&) = delete;
};

// True once one of those signals has arrived.
bool cancelSignalled();

// The status a cancelled program ends with: on POSIX 128 + the number of the
// signal that came (130 for SIGINT, 143 for SIGTERM), as shells report a
// program that a signal ended; on Windows, or before any signal, the status
// installCancelSignals was given.
int cancelledExitStatus();

// Writing to a pipe or socket that nobody reads any more fails instead of
// ending the process: a closed reader of the diagnostic lines must not stop
// a job half-way. Programs started later still get the usual behaviour.
void keepRunningOnBrokenPipes();

// A write beyond the file size limit (ulimit -f) fails with "File too large"
// instead of ending the process, so the job can say so and keep the old page.
void keepRunningPastFileSizeLimit();

}  // namespace platform
