#include "platform/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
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

}  // namespace

std::optional<std::string> startDetached(const std::string& program,
                                         const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return "cannot start " + program + ": " + std::strerror(rc);
  // Reap the child whenever it ends, so no zombie stays behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return std::nullopt;
}

std::optional<std::string> openWithDefaultProgram(const std::string& target) {
  return startDetached("xdg-open", {target});
}

std::optional<std::string> showInFileManager(const std::string& file) {
  // A session bus is where a file manager serves the request to select a
  // file; without one, or without dbus-send, the folder opens instead.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus && *bus) {
    const std::string uri = "file://" + percentEncodedPath(file);
    if (!startDetached("dbus-send", {"--session", "--type=method_call", "--dest=org.freedesktop.FileManager1",
                                     "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                                     "array:string:" + uri, "string:"})) {
      return std::nullopt;
    }
  }
  const std::size_t slash = file.find_last_of('/');
  return openWithDefaultProgram(slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash));
}

}  // namespace platform
