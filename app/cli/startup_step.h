#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "job/job_settings.h"

#include "app/cli/command_line_arguments.h"

// The program's own command line, its POSIX forms read (ProgramWords),
// parsed with quotes treated as the platform's shell leaves them.
struct ProgramCommandLine {
  CommandLineArguments arguments;
  std::vector<std::string> tokens;    // as the parser read them
  std::vector<std::string> operands;  // bare folders (the first is the root)
};
ProgramCommandLine parseProgramArguments(const std::vector<std::string>& tokens,
                                         const std::function<bool(const std::string&)>& folderExists);

// A source (a folder, or an export to read) and something to write (a page
// or an export) named: the run makes them unattended.
bool isAutomatedRun(const ProgramCommandLine& commandLine);

// Why the start-up cannot go on.
enum class StartupErrorKind {
  InputFolderMissing,   // detail: the root folder as given (maybe empty)
  InputIsFile,          // detail: the root folder as given, which is a file
  OutputFolderMissing,  // detail: the page's folder (maybe empty)
  CommandLineError,     // detail: the option parser's message
  UnknownOption,        // detail: the word that names no option
  LinkRootRefused,      // detail: the link root
};

struct StartupError {
  StartupErrorKind kind = StartupErrorKind::CommandLineError;
  std::string detail;
  // A value given apart where it cannot stand, as it should be written
  // ("-path:/x"); empty when that is not the cause.
  std::string attachedForm;
  // OutputFolderMissing: the page was named without a folder (this name).
  std::string bareFileName;
  // The `silent` option is present: the window shows no message box (the
  // text still goes to standard error).
  bool silentRequested = false;
};

// The command line itself is wrong (exit status 2), rather than a folder it names.
bool isUsageError(const StartupError& error);

// The message of a startup error, for its caption user_texts::Text::StartupErrorCaption.
std::string startupErrorText(const StartupError& error);

// What the program does after reading its command line.
struct StartupDecision {
  enum class Action {
    OpenWindow,   // no job: the window serves the user
    RunJob,       // an automated run: the one job, then the end
    ReportError,  // an automated start failed, or the command line could not be read
  };
  Action action = Action::OpenWindow;
  // OpenWindow: a folder named on its own, which replaces the saved root.
  std::optional<std::string> rootFolder;
  // RunJob: the job's settings, before the job normalises them, and
  // whether the window stays hidden while it runs (`silent` reads true).
  JobSettings settings;
  bool hideWindow = false;
  // The command line's own messages: quiet drops the summary line, verbose
  // adds the folders that followed links led to again.
  bool quiet = false;
  bool verbose = false;
  // ReportError.
  StartupError error;
};

// Reads the options and decides. tokens are the process's arguments as given,
// the program path first; folderExists answers for the folders named. The
// options are read in a fixed order and the first read that fails decides
// (CommandLineError); a word that names no option is an error too.
StartupDecision decideStartup(const std::vector<std::string>& tokens,
                              const std::function<bool(const std::string&)>& folderExists);

// What a front end does with each decision: the window and the command line
// each implement it.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  virtual void openWindow(const std::optional<std::string>& rootFolder) = 0;
  virtual void runAutomatedJob(const JobSettings& settings, bool hideWindow) = 0;
  virtual void reportStartupError(const StartupError& error) = 0;
};

void carryOut(const StartupDecision& decision, StartupHost& host);
