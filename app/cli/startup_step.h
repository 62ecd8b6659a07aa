#pragma once

#include <string>
#include <vector>

#include "snapshot/snap_settings.h"

// The caption of every message about a failed automated start.
inline constexpr char kAutomationErrorCaption[] = "自动化错误";
// A page's default title: this, then the root folder.
inline constexpr char kDefaultTitlePrefix[] = "快照 ";

// What the start-up step needs from the program that runs it: the window and
// the headless command line each implement it.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  virtual void SetRunningAutomated(bool automated) = 0;
  // Pre-fills the root folder of an interactive run (job control's SetRootPath).
  virtual void SetRootPath(const std::string& path, bool pathIsValid) = 0;
  // Starts the one job of an automated run (job control's StartProcessing,
  // which normalises the settings first).
  virtual void StartProcessing(const SnapSettings& settings) = 0;
  // A failed automated start (caption kAutomationErrorCaption). silentRequested is set
  // when the `silent` option is present: the window then shows no message
  // box, while the command line still writes the text to standard error.
  virtual void ShowMessage(const std::string& caption, const std::string& text,
                           bool silentRequested) = 0;
  virtual void EndProgram() = 0;
  virtual void MakeOpaque() = 0;
  virtual void Hide() = 0;
  // Defaults use the file system; tests may replace them.
  virtual bool FolderExists(const std::string& path);
};

namespace CommandLine::Utility {
class Arguments;
}

// The program's own command line read with the parser, quotes treated as
// the platform's shell leaves them.
CommandLine::Utility::Arguments ParseProgramArguments(const std::vector<std::string>& tokens);

// Both a folder and a page named: the run makes the page unattended.
bool IsAutomatedRun(const CommandLine::Utility::Arguments& arguments);

// How the start-up step ended.
enum class StartupOutcome {
  Interactive,       // no job: the window serves the user (maybe pre-filled)
  JobStarted,        // StartProcessing was called
  FolderMissing,     // input or output folder missing; EndProgram was called
  CommandLineError,  // the options could not be read; see StartupResult::error
};

struct StartupResult {
  StartupOutcome outcome = StartupOutcome::Interactive;
  std::string error;  // the parser's message for CommandLineError
};

// The start-up step: reads the options, pre-fills the root from a single
// folder argument or builds and starts an automated job. tokens are the
// process's arguments as given, the program path first. Errors of the
// option parser end the step at the failing read and come back as
// CommandLineError; what to do then (message, end) is the caller's choice.
StartupResult RunStartupStep(const std::vector<std::string>& tokens, StartupHost& host);
