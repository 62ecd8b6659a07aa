/*
 * Makes, lists and tidies a page folder through POSIX calls, refusing a link in the folder's own
 * place. Listing and removal open the folder anew and work relative to that descriptor, so each
 * call stays with the folder it opened.
 */
#include "platform/page_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ascii_case.h"

namespace platform {

namespace {

Failed<std::string> failure(const std::string& path, int error) { return failed(path + ": " + std::strerror(error)); }

}  // namespace

Status makePageFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return {};
  if (errno != EEXIST) return failure(path, errno);
  // lstat describes a link itself, so even a link to a folder ends as ENOTDIR.
  struct stat item {};
  if (lstat(path.c_str(), &item) != 0) return failure(path, errno);
  if (!S_ISDIR(item.st_mode)) return failure(path, ENOTDIR);
  if (item.st_uid != geteuid()) return failure(path, EPERM);
  return {};
}

Result<std::vector<std::string>> filesEndingWith(const std::string& folder, const std::string& ending) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failure(folder, errno);
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    // Saved first because close may change errno.
    const int error = errno;
    close(fd);
    return failure(folder, error);
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // The name must be longer than the ending: for ".html", "a.html" passes and a file named just
    // ".html" does not.
    if (name.size() <= ending.size() || !endsWithIgnoringAsciiCase(name, ending)) continue;
    struct stat item {};
    if (fstatat(dirfd(listing), entry->d_name, &item, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(item.st_mode)) {
      names.push_back(name);
    }
  }
  // Also closes fd, which the listing took over.
  closedir(listing);
  return names;
}

bool removeFileOf(const std::string& folder, const std::string& name) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool removed = unlinkat(fd, name.c_str(), 0) == 0;
  close(fd);
  return removed;
}

void removeFolderIfEmpty(const std::string& path) { rmdir(path.c_str()); }

}  // namespace platform
