#include "app/cli/run_mode.h"

#include <cstdlib>
#include <stdexcept>

#include "app/cli/command_line_arguments.h"
#include "app/cli/startup_step.h"
#include "app/common/app_info.h"

std::optional<InfoRequest> findInfoRequest(const std::vector<std::string>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i] == "-h" || tokens[i] == "--help") return InfoRequest::Help;
    if (tokens[i] == "--version") return InfoRequest::Version;
  }
  return std::nullopt;
}

bool runNeedsWindow(const std::vector<std::string>& tokens, bool displayAvailable) {
  if (!displayAvailable) return false;
  try {
    CommandLineArguments arguments = parseProgramArguments(tokens);
    return !isAutomatedRun(arguments) || !arguments.isTrue("silent");
  } catch (const std::invalid_argument&) {
    return false;
  }
}

bool displayAvailable() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::string helpText(const std::string& programName) {
  return "Usage: " + programName + " -path:FOLDER -outfile:PAGE.html [options]\n"
         "       " + programName + " [FOLDER]\n"
         "\n"
         "Writes a snapshot of FOLDER (every folder below it, with file names,\n"
         "sizes and times) into one self-contained HTML page. Without -path and\n"
         "-outfile the window opens, its root folder set to FOLDER when given.\n"
         "\n"
         "Options (-name, --name or /name; a value follows after ':' or '='):\n"
         "  -path:FOLDER     the folder to snapshot\n"
         "  -outfile:FILE    the page to write (its folder must exist)\n"
         "  -hidden          include hidden items (names beginning with '.')\n"
         "  -system          include special files and kernel file systems\n"
         "  -follow          follow links to files and folders (each folder once);\n"
         "                   without it a link is recorded as itself\n"
         "  -xdev            stay on the folder's file system: folders of other\n"
         "                   disks and mounts are kept empty\n"
         "  -exclude:PATTERNS  leave out items: patterns separated by ';', a name\n"
         "                   (node_modules, *.tmp) or a path below FOLDER (photos/cache)\n"
         "  -exclude-from:FILE  the same, one pattern a line ('#' starts a comment)\n"
         "  -threads:N       scan with N threads (default: one per core, 4 to 16)\n"
         "  -link[:ROOT]     link the files, below ROOT (a folder or web address);\n"
         "                   without ROOT, below the root folder itself\n"
         "  -title:TEXT      the page title (default: '快照 ' and the folder)\n"
         "  -silent          no window and no start-up message boxes\n"
         "  -h, --help       show this help\n"
         "  --version        show the version\n"
         "\n"
         "Attach values with ':' or '=' (-path:/data): a value that begins with '/'\n"
         "cannot stand on its own, and the shell does not expand '~' after ':'.\n"
         "\n"
         "Exit status: 0 page written, 1 job failed or folder missing,\n"
         "2 command-line error, 130 cancelled (Ctrl+C or SIGTERM).\n";
}

std::string versionText() { return app_info::name() + " " + app_info::version() + "\n"; }
