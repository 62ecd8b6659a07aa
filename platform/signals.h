#pragma once

namespace platform {

// Makes Ctrl+C (SIGINT) and SIGTERM ask the running job to stop instead of
// ending the process. A second such signal ends the process at once.
void InstallCancelSignals();

// True once one of those signals has arrived.
bool CancelSignalled();

// Writing to a pipe or socket that nobody reads any more fails instead of
// ending the process: a closed reader of the diagnostic lines must not stop
// a job half-way. Programs started later still get the usual behaviour.
void KeepRunningOnBrokenPipes();

}  // namespace platform
