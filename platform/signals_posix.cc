#include "platform/signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t cancelFlag = 0;
volatile std::sig_atomic_t cancelledStatus = 130;
std::atomic<int> endAtOnceScopes{0};  // lock-free, so the handler may read it

volatile std::sig_atomic_t cancelSignal = 0;

void onCancelSignal(int signal) {
  cancelSignal = signal;
  if (endAtOnceScopes.load() > 0) _exit(128 + signal);
  cancelFlag = 1;
}

void onHarmlessSignal(int) {}

// A handler rather than SIG_IGN: an ignored signal would stay ignored in
// the programs this one starts, a handler goes back to the default there.
void keepRunningOn(int signal) {
  struct sigaction action {};
  action.sa_handler = onHarmlessSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void installCancelSignals(int status) {
  cancelledStatus = status;
  struct sigaction action {};
  action.sa_handler = onCancelSignal;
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

bool cancelSignalled() { return cancelFlag != 0; }

int cancelledExitStatus() { return cancelSignal != 0 ? 128 + cancelSignal : cancelledStatus; }

EndAtOnceOnCancel::EndAtOnceOnCancel() {
  endAtOnceScopes.fetch_add(1);
  if (cancelFlag != 0) _exit(cancelledExitStatus());
}

EndAtOnceOnCancel::~EndAtOnceOnCancel() { endAtOnceScopes.fetch_sub(1); }

void keepRunningOnBrokenPipes() { keepRunningOn(SIGPIPE); }

void keepRunningPastFileSizeLimit() { keepRunningOn(SIGXFSZ); }

}  // namespace platform
