#pragma once

namespace platform {

// Makes Ctrl+C (SIGINT) and SIGTERM ask the running job to stop instead of
// ending the process. A second such signal ends the process at once.
void InstallCancelSignals();

// True once one of those signals has arrived.
bool CancelSignalled();

}  // namespace platform
