#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "page/job_notifier.h"
#include "snapshot/background_worker.h"
#include "snapshot/snap_settings.h"

// How a job ended. The window ignores it (the last progress text tells the
// user); the command line turns it into its exit status.
enum class JobOutcome { Written, Cancelled, Failed };

// What a job takes from its surroundings besides the settings. The defaults
// are those of the real program; tests replace them.
struct PageJobOptions {
  // The template to read; empty means the default location (TemplateCandidates).
  std::string templatePath;
  // The clock read for "[GEN TIME]" and "[GEN DATE]".
  std::function<std::time_t()> now = [] { return std::time(nullptr); };
  // Opens the finished page with the desktop's default program; gives an
  // error description, or nothing on success.
  std::function<std::optional<std::string>(const std::string& file)> openPage;
};

// The body of one snapshot job: scans settings.rootFolder, writes the page to
// settings.outputFile (complete, or not at all) and opens it when asked.
// Reports progress and reads the cancel flag through worker; shows its error
// messages through notifier. The settings must be normalised (NormaliseJobSettings).
JobOutcome backgroundWorker_DoWork(const SnapSettings& settings, BackgroundWorker& worker,
                                   JobNotifier& notifier, const PageJobOptions& options = {});

// Where the template is looked for, in order: beside the executable, then in
// the installed data folder (../share/lumenfold/ from the executable).
std::vector<std::string> TemplateCandidates();
