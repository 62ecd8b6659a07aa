#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "page/job_notifier.h"
#include "page/placeholders.h"
#include "snapshot/job_progress.h"
#include "snapshot/snapshot_settings.h"

// What a job takes from its surroundings besides the settings. The defaults
// are those of the real program; tests replace them.
struct PageJobOptions {
  // The program that writes the page, as the page names it.
  ProgramInfo program;
  // The template to read; empty means the default location (templateCandidates).
  std::string templatePath;
  // The clock read for "[GEN TIME]" and "[GEN DATE]", in Unix seconds.
  std::function<std::int64_t()> now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  // Opens the finished page with the desktop's default program; gives an
  // error description, or nothing on success.
  std::function<std::optional<std::string>(const std::string& file)> openPage;
};

// The body of one snapshot job: scans settings.rootFolder, writes the page to
// settings.outputFile (complete, or not at all) and opens it when asked.
// Reports progress and failures and reads the cancel flag through progress;
// reports what stops it through notifier. The settings must be normalised
// (normaliseJobSettings).
JobOutcome runSnapshotJob(const SnapshotSettings& settings, JobProgress& progress,
                          JobNotifier& notifier, const PageJobOptions& options = {});

// Where the template is looked for, in order: beside the executable, then in
// the installed data folder (../share/lumenfold/ from the executable).
std::vector<std::string> templateCandidates();
