/*
 * Works on POSIX paths, mostly as plain text. Making a path full asks the system only for the
 * current folder, and only for relative input, so links are not resolved and the path need not
 * exist. Splitting and joining never touch the disk and leave dots as they are. The two existence
 * checks do ask the file system, and answer false for an empty path or a failed call.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::string fullPath(std::string_view path) {
  std::string absolute;
  if (path.empty() || path.front() != '/') {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
      // ERANGE means the buffer is too small, so it doubles (4096, 8192 and on); any other error
      // ends the loop.
      if (errno != ERANGE) {
        buf.assign(1, '\0');  // no current folder: resolve against the root
        break;
      }
      buf.resize(buf.size() * 2);
    }
    absolute = buf.data();
    absolute.push_back('/');
  }
  absolute.append(path);

  // These views point into absolute, which must stay unchanged until full is built.
  std::vector<std::string_view> parts;
  std::string_view rest = absolute;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // With nothing left to drop, ".." is ignored, so "/a/../.." ends as "/".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "/";
  std::string full;
  full.reserve(absolute.size());
  for (std::string_view part : parts) {
    full.push_back('/');
    full.append(part);
  }
  return full;
}

std::string folderPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (path.find_first_not_of('/') == std::string_view::npos) return {};  // the root
  // Keep the leading separator of a child of the root.
  std::size_t end = path.find_last_not_of('/', slash);
  if (end == std::string_view::npos) return "/";
  return std::string(path.substr(0, end + 1));
}

std::string lastComponent(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string rootPart(std::string_view path) {
  return !path.empty() && path.front() == '/' ? "/" : std::string();
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string joined;
  joined.reserve(folder.size() + 1 + name.size());
  joined.append(folder);
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

std::string slashSeparated(std::string_view path) { return std::string(path); }

bool folderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool itemExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a broken link counts as an item here, though not as a folder
  // above.
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

}  // namespace platform
