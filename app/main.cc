// The lumenfold program: the window, or a headless run that writes the page
// when no window is wanted or none can be shown.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/command_line_arguments.h"
#include "app/cli/run_mode.h"
#include "app/common/language.h"
#include "app/common/user_texts.h"
#include "app/headless/headless_run.h"
#include "job/exit_status.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/terminal.h"

#if defined(LUMENFOLD_WITH_WINDOW) && defined(_WIN32)
#include "app/window_win32/window_app.h"
#elif defined(LUMENFOLD_WITH_WINDOW)
#include "app/window/window_app.h"
#endif

int main(int argc, char** argv) {
  platform::keepRunningOnBrokenPipes();
  platform::keepRunningPastFileSizeLimit();
  platform::prepareConsoleOutput();
  // Messages, the window and --help speak the user's language.
  user_texts::setLanguage(userLanguage());
  // Where the system hands over the whole command line (Windows), the
  // program splits it by its own rules; elsewhere the shell has split it.
  std::vector<std::string> tokens(argv, argv + argc);
  if (std::optional<std::string> line = platform::wholeCommandLine()) {
    tokens = CommandLineArguments::splitCommandLine(*line);
  }

  if (std::optional<InfoRequest> info = findInfoRequest(tokens)) {
    std::string program = tokens.empty() ? "lumenfold" : tokens.front();
    std::cout << (*info == InfoRequest::Help ? user_texts::helpText(program) : user_texts::versionText());
    std::cout.flush();
    if (!std::cout) {
      const int error = errno;
      std::cerr << program << ": " << user_texts::standardOutputFailedLine(std::strerror(error)) << "\n";
      return kExitFailed;
    }
    return kExitPageWritten;
  }

#if defined(LUMENFOLD_WITH_WINDOW) && defined(_WIN32)
  // Without a desktop to draw on the run goes on as it would without a window.
  if (runNeedsWindow(tokens, displayAvailable())) {
    if (std::optional<int> status = runWindowApp(tokens)) return *status;
  }
#elif defined(LUMENFOLD_WITH_WINDOW)
  if (runNeedsWindow(tokens, displayAvailable())) return runWindowApp(argc, argv);
#endif

  platform::installCancelSignals(kExitCancelled);
  HeadlessOptions options;
#ifdef LUMENFOLD_WITH_WINDOW
  options.noWindowReason = user_texts::text(user_texts::Text::NoDisplay);
#endif
  options.progressToTerminal = platform::standardErrorIsTerminal();
  options.terminalColumns = platform::standardErrorColumns();
  options.cancelRequested = [] { return platform::cancelSignalled(); };
  return runHeadless(tokens, options);
}
