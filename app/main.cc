// The lumenfold program: the window, or a headless run that writes the page
// when no window is wanted or none can be shown.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/arguments.h"
#include "app/cli/exit_status.h"
#include "app/cli/headless_run.h"
#include "app/cli/run_mode.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/terminal.h"

#ifdef LUMENFOLD_WITH_WINDOW
#include "app/window/window_app.h"
#endif

int main(int argc, char** argv) {
  platform::KeepRunningOnBrokenPipes();
  platform::KeepRunningPastFileSizeLimit();
  platform::PrepareConsoleOutput();
  // Where the system hands over the whole command line (Windows), the
  // program splits it by its own rules; elsewhere the shell has split it.
  std::vector<std::string> tokens(argv, argv + argc);
  if (std::optional<std::string> line = platform::WholeCommandLine()) {
    tokens = CommandLine::Utility::Arguments::SplitCommandLine(*line);
  }

  if (std::optional<InfoRequest> info = FindInfoRequest(tokens)) {
    std::string program = tokens.empty() ? "lumenfold" : tokens.front();
    std::cout << (*info == InfoRequest::Help ? HelpText(program) : VersionText());
    return kExitPageWritten;
  }

#ifdef LUMENFOLD_WITH_WINDOW
  if (RunNeedsWindow(tokens, DisplayAvailable())) return RunWindowApp(argc, argv);
#endif

  platform::InstallCancelSignals(kExitCancelled);
  HeadlessOptions options;
#ifdef LUMENFOLD_WITH_WINDOW
  options.noWindowReason = "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)";
#endif
  options.progressToTerminal = platform::StandardErrorIsTerminal();
  options.terminalColumns = platform::StandardErrorColumns();
  options.cancelRequested = [] { return platform::CancelSignalled(); };
  return RunHeadless(tokens, options);
}
