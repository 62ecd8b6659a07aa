#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fs.h"

namespace platform {

namespace {

mode_t CurrentUmask() {
  // umask can only be read by setting it; put the old value straight back.
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// The folder that holds the item; the current folder for a bare name.
std::string FolderOf(const std::string& path) {
  std::string folder = FolderPart(path);
  return folder.empty() ? "." : folder;
}

// The file that a replacement has to take the place of: the target itself,
// or where it points when it is a symbolic link, also a link whose target
// does not exist yet (the page is then created there, as writing through the
// link would).
std::string ResolveTarget(const std::string& target) {
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  char resolved[PATH_MAX];
  if (realpath(target.c_str(), resolved) != nullptr) return resolved;
  std::string current = target;
  for (int hops = 0; hops < 40; ++hops) {
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buf(PATH_MAX);
    ssize_t n = readlink(current.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return current;
    std::string next(buf.data(), static_cast<std::size_t>(n));
    if (next.front() != '/') next = JoinPath(FolderOf(current), next);
    current = std::move(next);
  }
  return current;  // a loop of links: replaced itself, like a file
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Fail(const std::string& what, int err) {
  error_ = what + ": " + std::strerror(err);
  Discard();
  return false;
}

bool OutputFile::Open(const std::string& target) {
  Discard();
  error_.clear();
  struct stat existing {};
  bool replacing = stat(target.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) {
    error_ = target + ": " + std::strerror(EISDIR);
    return false;
  }
  if (replacing && !S_ISREG(existing.st_mode)) {
    // A device or a pipe (/dev/null, /dev/stdout) must never be renamed
    // over; it is written as it stands, and nothing can be taken back.
    target_ = target;
    fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail(target, errno);
    return true;
  }
  target_ = ResolveTarget(target);

  // "." + name + ".XXXXXX" must still fit the system's limit on one name.
  constexpr std::size_t kNameRoom = NAME_MAX - 8;
  std::string tempName = ".";
  tempName.append(LastComponent(target_), 0, kNameRoom).append(".XXXXXX");
  std::string pattern = JoinPath(FolderOf(target_), tempName);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail(target, errno);
  tempPath_ = name.data();

  mode_t mode = replacing ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (fchmod(fd_, mode) != 0) return Fail(target, errno);
  return true;
}

bool OutputFile::Write(std::string_view data) {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(target_, errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::Commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    int err = errno;
    return Fail(target_, err);
  }
  if (tempPath_.empty()) return true;  // written in place
  if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) return Fail(target_, errno);
  tempPath_.clear();
  return true;
}

bool OutputFile::CommitDurably() {
  // A device or a pipe written in place has nothing to wait for.
  if (fd_ >= 0 && !tempPath_.empty() && ::fsync(fd_) != 0) return Fail(target_, errno);
  return Commit();
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace platform
