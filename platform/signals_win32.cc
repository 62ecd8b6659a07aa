#include "platform/signals.h"

#include <windows.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> cancelFlag{false};
std::atomic<int> cancelledStatus{130};
std::atomic<int> endAtOnceScopes{0};

// The system calls this on a thread of its own.
BOOL WINAPI onConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // A second Ctrl+C, or one during a wait the job cannot break off,
      // ends the process at once.
      if (cancelFlag.exchange(true) || endAtOnceScopes.load() > 0) ExitProcess(cancelledStatus.load());
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends as soon as this returns: hold the system's grace
      // period here, so the job sees the flag, removes its half-written page
      // and the program ends with its own status.
      if (endAtOnceScopes.load() > 0) ExitProcess(cancelledStatus.load());
      cancelFlag = true;
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void installCancelSignals(int status) {
  cancelledStatus = status;
  // A GUI-subsystem program starts with Ctrl+C ignored; it takes Ctrl+C as a
  // console program does (from the console it attached to, or Wine's SIGINT).
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool cancelSignalled() { return cancelFlag; }

int cancelledExitStatus() { return cancelledStatus.load(); }

EndAtOnceOnCancel::EndAtOnceOnCancel() {
  endAtOnceScopes.fetch_add(1);
  if (cancelFlag) ExitProcess(cancelledStatus.load());
}

EndAtOnceOnCancel::~EndAtOnceOnCancel() { endAtOnceScopes.fetch_sub(1); }

// Writing to a pipe nobody reads fails with an error on Windows, and there
// is no file size limit that ends a process: nothing to do for either.
void keepRunningOnBrokenPipes() {}
void keepRunningPastFileSizeLimit() {}

}  // namespace platform
