#include "platform/signals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t cancelSignalled = 0;

void OnCancelSignal(int) { cancelSignalled = 1; }

void OnBrokenPipe(int) {}

}  // namespace

void InstallCancelSignals() {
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

void KeepRunningOnBrokenPipes() {
  // A handler rather than SIG_IGN: an ignored signal would stay ignored in
  // the programs this one starts, a handler goes back to the default there.
  struct sigaction action {};
  action.sa_handler = OnBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace platform
