#include "platform/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// A path as a file URI holds it: every byte but unreserved ones and "/" as %XX.
std::string percentEncodedPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A program and its arguments as posix_spawnp takes them.
class SpawnArguments {
 public:
  SpawnArguments(const std::string& program, const std::vector<std::string>& arguments) : words_{program} {
    words_.insert(words_.end(), arguments.begin(), arguments.end());
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// Runs program with its output dropped and waits for it: whether it
// started and ended with status 0.
bool runQuietly(const std::string& program, const std::vector<std::string>& arguments) {
  SpawnArguments argv(program, arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.get(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

Status startDetached(const std::string& program, const std::vector<std::string>& arguments) {
  SpawnArguments argv(program, arguments);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.get(), environ);
  if (rc != 0) return failed("cannot start " + program + ": " + std::strerror(rc));
  // Reap the child whenever it ends, so no zombie stays behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return {};
}

Status openWithDefaultProgram(const std::string& target) { return startDetached("xdg-open", {target}); }

Status showInFileManager(const std::string& file) {
  // A file manager on the session bus selects the file; the answer comes
  // within the reply timeout. Without one (no bus, no dbus-send, no file
  // manager that serves the request) the folder opens instead.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus && *bus) {
    const std::string uri = "file://" + percentEncodedPath(file);
    if (runQuietly("dbus-send", {"--session", "--print-reply", "--reply-timeout=3000",
                                 "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                 "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"})) {
      return {};
    }
  }
  const std::size_t slash = file.find_last_of('/');
  return openWithDefaultProgram(slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash));
}

}  // namespace platform
