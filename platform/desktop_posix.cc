#include "platform/desktop.h"

#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shell.h"

extern char** environ;

namespace platform {
namespace {

std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs a program found on PATH and gives its standard output, or nothing
// when it could not run or failed.
std::optional<std::string> captureOutput(std::vector<std::string> args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto argv = argvOf(args);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// The user's home folder: $HOME when it is an absolute path, else the one
// the user database gives the user the program runs as (a job started by a
// service manager or a bare cron line may have no HOME); empty when neither
// names one.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return {};
  return found->pw_dir;
}

}  // namespace

bool isExistingFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

bool windowSystemAvailable() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::string settingsFolderFor(const std::string& executableFolder, const std::string& fileName) {
  // Only a portable copy carries its page template beside itself; an
  // installed program finds it in the data folder, and must not write into
  // the executable's folder even where it may (run as root in /usr/bin).
  bool portable = !executableFolder.empty() && isExistingFile(joinPath(executableFolder, "template.html"));
  if (portable &&
      (isExistingFile(joinPath(executableFolder, fileName)) || access(executableFolder.c_str(), W_OK) == 0)) {
    return executableFolder;
  }
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome && *configHome == '/') return std::string(configHome) + "/lumenfold";
  std::string home = homeFolder();
  return home.empty() ? std::string() : home + "/.config/lumenfold";
}

std::string settingsFolder(const std::string& fileName) {
  return settingsFolderFor(executableFolder(), fileName);
}

TextEditor textEditor() { return TextEditor::DesktopDefault; }

Status openInTextEditor(const std::string& file) {
  auto id = captureOutput({"xdg-mime", "query", "default", "text/plain"});
  if (!id) return failed("No default text editor is known (xdg-mime gave no answer)");
  // The answer may list several ids separated by ";".
  std::string first = id->substr(0, id->find_first_of(";\n"));
  auto path = findDesktopFile(first);
  if (!path) return failed("The default text editor '" + first + "' was not found");
  std::ifstream in(*path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  DesktopEntry entry = parseDesktopEntry(text.str());
  if (entry.hidden) return failed("The default text editor '" + first + "' was not found");
  auto args = execArguments(entry, *path, file);
  if (!args) return failed("The default text editor '" + first + "' has no usable command");
  if (entry.terminal) {
    // An editor such as vim or nano runs in the desktop's terminal, which
    // takes the command and its arguments after -e.
    args->insert(args->begin(), "-e");
    if (!startDetached("x-terminal-emulator", *args)) {
      return failed("The default text editor '" + first + "' needs a terminal, and none could be started");
    }
    return {};
  }
  std::string program = args->front();
  args->erase(args->begin());
  return startDetached(program, *args);
}

void returnFreedMemory() { malloc_trim(0); }

}  // namespace platform
