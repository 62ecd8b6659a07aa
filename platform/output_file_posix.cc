#include "platform/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/paths.h"

namespace platform {

namespace {

mode_t currentUmask() {
  // umask can only be read by setting it; put the old value straight back.
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// The folder that holds the item; the current folder for a bare name.
std::string folderOf(const std::string& path) {
  std::string folder = folderPart(path);
  return folder.empty() ? "." : folder;
}

// The file that a replacement has to take the place of: the target itself,
// or where it points when it is a symbolic link, also a link whose target
// does not exist yet (the page is then created there, as writing through the
// link would).
std::string resolveTarget(const std::string& target) {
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
    if (next.front() != '/') next = joinPath(folderOf(current), next);
    current = std::move(next);
  }
  return current;  // a loop of links: replaced itself, like a file
}

// What marks a temporary file of this program, after the target's name.
constexpr std::string_view kTempMark = ".lumenfold-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kRandomPart = 6;  // mkostemps' "XXXXXX"

// The start of the temporary files' names for a target named name: beside
// the target hidden (".name.lumenfold-"), in the temporary folder
// "lumenfold-name.". The name is cut so that the whole still fits the
// system's limit on one name.
std::string tempPrefix(const std::string& name, bool beside) {
  constexpr std::size_t kRoom = NAME_MAX - 32;
  std::string cut = name.substr(0, kRoom);
  return beside ? "." + cut + std::string(kTempMark) : "lumenfold-" + cut + ".";
}

std::string systemTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

// Removes the temporary files of earlier runs for this target whose lock is
// free: their job ended without cleaning up (killed, or the machine went down).
void removeStaleTemporaries(const std::string& folder, const std::string& prefix) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  int dirFd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kRandomPart + kTempSuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kTempSuffix)) {
      continue;
    }
    int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  closedir(dir);
}

// A new locked temporary file in folder; -1 and errno on failure.
int makeTemporary(const std::string& folder, const std::string& prefix, std::string* path) {
  std::string pattern = joinPath(folder, prefix + std::string(kRandomPart, 'X') + std::string(kTempSuffix));
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemps(name.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
  if (fd < 0) return -1;
  // Held until the file is closed; a later run sees it taken and leaves the file alone.
  flock(fd, LOCK_EX | LOCK_NB);
  *path = name.data();
  return fd;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string reason(int err) { return std::strerror(err); }

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::fail(const std::string& what, int err) { return failWith(what + ": " + reason(err)); }

bool OutputFile::failWith(const std::string& message) {
  error_ = message;
  discard();
  return false;
}

bool OutputFile::open(const std::string& target) {
  discard();
  error_.clear();
  struct stat existing {};
  bool replacing = stat(target.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) {
    error_ = target + ": " + reason(EISDIR);
    return false;
  }
  if (replacing && !S_ISREG(existing.st_mode)) {
    // A device or a pipe (/dev/null, /dev/stdout, a FIFO) must never be
    // renamed over; it is written as it stands, and nothing can be taken
    // back. Opening a pipe waits for a reader, which only a signal ends.
    target_ = target;
    placing_ = Placing::Direct;
    directWrite_ = std::make_unique<EndAtOnceOnCancel>();
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return fail(target, errno);
    return true;
  }
  target_ = resolveTarget(target);
  replacing = stat(target_.c_str(), &existing) == 0;
  return openTemporary(replacing ? &existing : nullptr);
}

bool OutputFile::openTemporary(const struct stat* existing) {
  const std::string folder = folderOf(target_);
  const std::string name = lastComponent(target_);
  const std::string besidePrefix = tempPrefix(name, true);
  const std::string elsewhereFolder = systemTempFolder();
  const std::string elsewherePrefix = tempPrefix(name, false);
  removeStaleTemporaries(folder, besidePrefix);

  bool beside = true;
  fd_ = makeTemporary(folder, besidePrefix, &tempPath_);
  int besideError = errno;
  // A folder that takes no new file takes no new page either.
  if (fd_ < 0 && existing == nullptr) return failWith(folder + ": " + reason(besideError));
  if (fd_ < 0) {
    // The folder takes no new file (a page kept writable in a folder that
    // is not): the page is made elsewhere and copied over the old one.
    beside = false;
    removeStaleTemporaries(elsewhereFolder, elsewherePrefix);
    fd_ = makeTemporary(elsewhereFolder, elsewherePrefix, &tempPath_);
    if (fd_ < 0) {
      tempPath_.clear();
      return failWith(folder + ": " + reason(besideError));
    }
  }

  mode_t mode = existing != nullptr ? (existing->st_mode & 07777) : (0666 & ~currentUmask());
  if (existing == nullptr) {
    placing_ = Placing::Rename;
  } else {
    // Renaming over the old file is right only when nothing of it is lost:
    // no other link keeps the old text, and the owner and group can be kept.
    bool ownerKept = existing->st_uid == geteuid() && existing->st_gid == getegid();
    if (!ownerKept && beside && existing->st_nlink == 1) {
      ownerKept = fchown(fd_, existing->st_uid, existing->st_gid) == 0;
    }
    placing_ = beside && existing->st_nlink == 1 && ownerKept ? Placing::Rename : Placing::CopyInPlace;
  }
  if (fchmod(fd_, placing_ == Placing::Rename ? mode : 0600) != 0) return fail(target_, errno);

  if (placing_ == Placing::CopyInPlace) {
    // Opened now, untouched until the page is complete, so that a target
    // that refuses writing is known before the work is done.
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (targetFd_ < 0) {
      int err = errno;
      std::string message = target_ + ": " + reason(err);
      if (!beside) message += " (and its folder takes no new file: " + reason(besideError) + ")";
      return failWith(message);
    }
  }
  return true;
}

bool OutputFile::write(std::string_view data) {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  if (!writeAll(fd_, data)) return fail(target_, errno);
  return true;
}

bool OutputFile::copyIntoTarget() {
  // From here on the old text is being overwritten: a failure keeps the
  // complete temporary file and says where it is.
  auto failMidway = [this](int err) {
    // Renamed out of the temporary files' pattern, so that no later run
    // takes it for a stale one; Discard must not remove it either.
    std::string kept = tempPath_.substr(0, tempPath_.size() - kTempSuffix.size()) + ".html";
    if (std::rename(tempPath_.c_str(), kept.c_str()) != 0) kept = tempPath_;
    tempPath_.clear();
    return failWith(target_ + ": " + reason(err) + "; the page was only partly replaced, the complete page is " +
                    kept);
  };
  if (ftruncate(targetFd_, 0) != 0) return fail(target_, errno);
  std::vector<char> buffer(1 << 20);
  off_t offset = 0;
  for (;;) {
    ssize_t n = pread(fd_, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failMidway(errno);
    if (n == 0) break;
    if (!writeAll(targetFd_, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return failMidway(errno);
    offset += n;
  }
  if (::fsync(targetFd_) != 0 && errno != EINVAL && errno != EROFS) return failMidway(errno);
  int targetFd = targetFd_;
  targetFd_ = -1;
  if (::close(targetFd) != 0) return failMidway(errno);
  return true;
}

bool OutputFile::commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  if (placing_ == Placing::CopyInPlace) {
    if (!copyIntoTarget()) return false;
    closeAll();
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return true;
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    int err = errno;
    return fail(target_, err);
  }
  directWrite_.reset();
  if (placing_ == Placing::Direct) return true;
  if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) return fail(target_, errno);
  tempPath_.clear();
  return true;
}

bool OutputFile::commitDurably() {
  // A device or a pipe written in place has nothing to wait for; a copy in
  // place waits for the target itself.
  if (fd_ >= 0 && placing_ == Placing::Rename && ::fsync(fd_) != 0) return fail(target_, errno);
  return commit();
}

void OutputFile::closeAll() {
  if (fd_ >= 0) ::close(fd_);
  if (targetFd_ >= 0) ::close(targetFd_);
  fd_ = targetFd_ = -1;
  directWrite_.reset();
}

void OutputFile::discard() {
  closeAll();
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace platform
