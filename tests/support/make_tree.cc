/*
 * Creates and reads small file trees through POSIX calls. makeTree sends folders to makeFolders
 * and files to writeFile, making a file's parents first. System errors that are detected here
 * mostly end in fail(), which throws with the text of errno; readFileContent reports nothing and
 * returns the text it got.
 */
#include "tests/support/make_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {
namespace {

// The message takes errno as it stands, so a caller that finds an error without a system call sets
// errno first, as makeSocket does.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Makes every missing folder along the path, outermost first: "/a/b" makes "/a", then "/a/b". The
// search starts at index 1 so that a leading slash gives no empty prefix. A name that exists
// already is accepted.
void makeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) fail("mkdir", prefix);
    if (slash == std::string::npos) return;
  }
}

// Empty when there is no parent to make: "x" and "/x" both give an empty text, "/a/b" gives "/a".
std::string parentOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

void makeTree(const std::string& root, const std::vector<std::string>& items) {
  for (const auto& item : items) {
    std::string path = root + "/" + item;
    if (!item.empty() && item.back() == '/') {
      path.pop_back();
      makeFolders(path);
    } else {
      std::string parent = parentOf(path);
      if (!parent.empty()) makeFolders(parent);
      writeFile(path);
    }
  }
}

void writeFile(const std::string& path, std::int64_t size) {
  // Without O_TRUNC an existing file keeps its content up to the new size; ftruncate cuts the rest
  // or extends the file with zeros.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fail("create", path);
  if (ftruncate(fd, size) != 0) {
    close(fd);
    fail("truncate", path);
  }
  close(fd);
}

void writeFileContent(const std::string& path, const std::string& content) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("create", path);
  std::size_t done = 0;
  // write() may take fewer bytes than asked, so each round goes on from where the last one ended.
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n <= 0) {
      close(fd);
      fail("write", path);
    }
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

std::string readFileContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void setModifiedTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
  timespec times[2];
  // Index 0 is the access time and index 1 the last-write time; both get the same value.
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = nanoseconds;
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) fail("utimensat", path);
}

void makeHidden(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // Compares the one character after the last slash, or the first when there is no slash. A path
  // that ends in a slash has no such character and is refused too.
  if (path.compare(slash == std::string::npos ? 0 : slash + 1, 1, ".") != 0) {
    throw std::invalid_argument("a hidden item's name begins with \".\" here: " + path);
  }
}

void makeSystemFile(const std::string& path) { makeFifo(path); }

void makeSymlink(const std::string& target, const std::string& linkPath) {
  if (symlink(target.c_str(), linkPath.c_str()) != 0) fail("symlink", linkPath);
}

void makeHardLink(const std::string& existing, const std::string& linkPath) {
  if (link(existing.c_str(), linkPath.c_str()) != 0) fail("link", linkPath);
}

void makeFifo(const std::string& path) {
  if (mkfifo(path.c_str(), 0644) != 0) fail("mkfifo", path);
}

void makeSocket(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // A path as long as sun_path is refused as well, since the copy below includes the terminating
  // null.
  if (path.size() >= sizeof(addr.sun_path)) {
    errno = ENAMETOOLONG;
    fail("socket", path);
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) fail("socket", path);
  // bind() creates the item in the file system, and closing the descriptor does not remove it.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    fail("bind", path);
  }
  close(fd);
}

std::vector<std::string> listInFileSystemOrder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d) fail("opendir", folder);
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return names;
}

}  // namespace test_support
