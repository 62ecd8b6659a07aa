/*
 * Answers two questions before start-up proper: whether the words ask for help or version, by
 * exact match, and whether the run needs a window, by parsing the whole line.
 */
#include "app/cli/run_mode.h"

#include <stdexcept>

#include "app/cli/command_line_arguments.h"
#include "app/cli/startup_step.h"
#include "platform/desktop.h"
#include "platform/paths.h"

std::optional<InfoRequest> findInfoRequest(const std::vector<std::string>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i] == "-h" || tokens[i] == "--help") return InfoRequest::Help;
    if (tokens[i] == "--version") return InfoRequest::Version;
    if (tokens[i] == "--") break;  // the rest are folders
  }
  return std::nullopt;
}

bool runNeedsWindow(const std::vector<std::string>& tokens, bool displayAvailable) {
  if (!displayAvailable) return false;
  try {
    ProgramCommandLine line = parseProgramArguments(tokens, platform::folderExists);
    // An interactive run never gets as far as silent. The value counts, not the presence, so
    // -silent:false keeps the window.
    return !isAutomatedRun(line) || !line.arguments.isTrue("silent");
  } catch (const std::invalid_argument&) {
    return false;
  }
}

bool displayAvailable() { return platform::windowSystemAvailable(); }
