#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "job/snapshot_job.h"

struct HeadlessOptions {
  std::ostream* out = nullptr;          // the failure lines; standard output when null
  std::ostream* err = nullptr;          // messages and progress; standard error when null
  bool progressToTerminal = false;      // show progress texts (err is a terminal)
  int terminalColumns = 0;              // cut progress lines to this width (0: no cut)
  std::function<bool()> cancelRequested;  // polled with the job's cancel checks
  // Why a run that asks for no job cannot have its window.
  std::string noWindowReason = user_texts::text(user_texts::Text::NoWindowInThisBuild);
  JobOptions job = app_info::programJobOptions();
};

// Decides the start-up and runs the job without a window: one line on out
// for each item that could not be read; messages, and progress when asked,
// on err. Gives the exit status (ExitStatus).
int runHeadless(const std::vector<std::string>& tokens, const HeadlessOptions& options);
