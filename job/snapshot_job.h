#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "job/job_notifier.h"
#include "job/job_settings.h"
#include "page/placeholders.h"
#include "platform/result.h"
#include "snapshot/job_progress.h"

// What a job takes from its surroundings besides the settings. The defaults
// are those of the real program; tests replace them.
struct JobOptions {
  // The program that writes the page, as the page names it.
  ProgramInfo program;
  // The template to read; empty means the default location (templateCandidates).
  std::string templatePath;
  // The clock read for "[GEN TIME]" and "[GEN DATE]", in Unix seconds.
  std::function<std::int64_t()> now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  // Opens the finished page with the desktop's default program.
  std::function<platform::Status(const std::string& file)> openPage;
};

// One snapshot job: normalises the settings (normaliseJobSettings), scans
// settings.scan.rootFolder, writes the page to settings.page.outputFile
// (complete, or not at all) and opens it when asked. Reports progress and
// failures and reads the cancel flag through progress; reports what stops it
// through notifier.
JobOutcome runSnapshotJob(JobSettings settings, JobProgress& progress, JobNotifier& notifier,
                          const JobOptions& options = {});
