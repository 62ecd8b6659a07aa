#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "page/page_writer.h"

struct HeadlessOptions {
  std::ostream* err = nullptr;          // messages and progress; standard error when null
  bool progressToTerminal = false;      // show progress texts (err is a terminal)
  int terminalColumns = 0;              // cut progress lines to this width (0: no cut)
  std::function<bool()> cancelRequested;  // polled with the job's cancel checks
  // Why a run that asks for no job cannot have its window.
  std::string noWindowReason = "this build has no window";
  PageJobOptions job;
};

// Runs the start-up step and the job without a window: messages of the
// start-up step and of the job, and progress when asked, go to err. Gives
// the exit status (ExitStatus).
// The line a job that wrote its page without some items ends with.
std::string ReadFailuresLine(std::uint64_t count);

int RunHeadless(const std::vector<std::string>& tokens, const HeadlessOptions& options);
