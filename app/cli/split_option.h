#pragma once

#include "app/cli/command_line_arguments.h"
#include "job/job_settings.h"

// -split:N (--split=N): a page per large top-level subtree once the
// snapshot holds more than N files. N is a whole number above 0; anything
// else throws std::invalid_argument with the message to show.
void readSplitOption(const CommandLineArguments& arguments, JobSettings& settings);
