#include "platform/signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t cancelSignalled = 0;
volatile std::sig_atomic_t cancelledStatus = 130;
std::atomic<int> endAtOnceScopes{0};  // lock-free, so the handler may read it

void OnCancelSignal(int) {
  if (endAtOnceScopes.load() > 0) _exit(cancelledStatus);
  cancelSignalled = 1;
}

void OnHarmlessSignal(int) {}

// A handler rather than SIG_IGN: an ignored signal would stay ignored in
// the programs this one starts, a handler goes back to the default there.
void KeepRunningOn(int signal) {
  struct sigaction action {};
  action.sa_handler = OnHarmlessSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallCancelSignals(int status) {
  cancelledStatus = status;
  struct sigaction action {};
  action.sa_handler = OnCancelSignal;
  sigemptyset(&action.sa_mask);
  // The handler goes after the first signal, so a second one ends the
  // process the usual way when the job does not stop. Interrupted system
  // calls resume, so the walk and the writes go on until the flag is read.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A parent may have blocked them; a signal already waiting arrives now.
  sigset_t cancelSignals;
  sigemptyset(&cancelSignals);
  sigaddset(&cancelSignals, SIGINT);
  sigaddset(&cancelSignals, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &cancelSignals, nullptr);
}

bool CancelSignalled() { return cancelSignalled != 0; }

EndAtOnceOnCancel::EndAtOnceOnCancel() {
  endAtOnceScopes.fetch_add(1);
  if (cancelSignalled != 0) _exit(cancelledStatus);
}

EndAtOnceOnCancel::~EndAtOnceOnCancel() { endAtOnceScopes.fetch_sub(1); }

void KeepRunningOnBrokenPipes() { KeepRunningOn(SIGPIPE); }

void KeepRunningPastFileSizeLimit() { KeepRunningOn(SIGXFSZ); }

}  // namespace platform
