#include "platform/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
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

std::string reason(int err) { return std::strerror(err); }

// The kernel's protected-links rule, applied whatever the system's setting:
// an item in a sticky folder that others may write, owned by neither the
// caller nor the folder's owner, may have been put there to catch a
// privileged writer (a link to a file of the caller's, a file the stranger
// can still read).
bool placedByStranger(const struct stat& item, const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0 && item.st_uid != geteuid() &&
         item.st_uid != folder.st_uid;
}

bool sharedStickyFolder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}

// Where the kernel resolves a link: the link is opened, so every rule the
// kernel applies to following links applies, and the path is read back from
// the open descriptor. A link that leads nowhere yet is created through, as
// writing through the link would; created is then set. Nothing and errno
// when it cannot be followed.
std::optional<std::string> kernelResolved(const std::string& link, bool* created) {
  int fd = ::open(link.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(link.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0 && errno == EEXIST) fd = ::open(link.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    *created = fd >= 0;
  }
  if (fd < 0) return std::nullopt;
  std::vector<char> buffer(PATH_MAX + 1);
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = readlink(self.c_str(), buffer.data(), buffer.size());
  std::optional<std::string> resolved;
  if (n > 0 && static_cast<std::size_t>(n) < buffer.size() && buffer[0] == '/') {
    resolved.emplace(buffer.data(), static_cast<std::size_t>(n));
  } else if (char* real = realpath(link.c_str(), nullptr)) {  // no /proc
    resolved.emplace(real);
    std::free(real);
  }
  int err = errno;
  ::close(fd);
  if (!resolved) errno = err == 0 ? ENOENT : err;
  return resolved;
}

// What marks a temporary file of this program, after the target's name.
constexpr std::string_view kTempMark = ".lumenfold-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kNewSuffix = ".new";  // before it is locked
constexpr std::size_t kRandomPart = 6;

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
void removeStaleTemporaries(int folderFd, const std::string& prefix) {
  int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return;
  }
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kRandomPart + kTempSuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kTempSuffix)) {
      continue;
    }
    int fd = openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlinkat(folderFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  closedir(dir);
}

std::string randomPart() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::string part(kRandomPart, 'A');
  for (char& c : part) c = kLetters[generator() % (sizeof kLetters - 1)];
  return part;
}

// A new temporary file in the folder, locked before it takes a name that
// the sweep of other jobs looks at (made under a ".new" name, locked, then
// linked to its ".tmp" name). The descriptor, or -1 and errno.
int makeTemporary(int folderFd, const std::string& prefix, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string base = prefix + randomPart();
    const std::string fresh = base + std::string(kNewSuffix);
    int fd = openat(folderFd, fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    flock(fd, LOCK_EX | LOCK_NB);
    const std::string locked = base + std::string(kTempSuffix);
    int linked = linkat(folderFd, fresh.c_str(), folderFd, locked.c_str(), 0);
    int err = errno;
    unlinkat(folderFd, fresh.c_str(), 0);
    if (linked == 0) {
      *name = locked;
      return fd;
    }
    ::close(fd);
    if (err != EEXIST) {
      errno = err;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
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

bool pwriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Copies the bytes [from, to) of one file to the same place in another; 0,
// or the errno of the failure.
int copyRange(int source, int destination, off_t from, off_t to) {
  std::vector<char> buffer(1 << 20);
  for (off_t offset = from; offset < to;) {
    std::size_t want = static_cast<std::size_t>(std::min<off_t>(to - offset, static_cast<off_t>(buffer.size())));
    ssize_t n = pread(source, buffer.data(), want, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // the temporary file shrank under us
    if (!pwriteAll(destination, buffer.data(), static_cast<std::size_t>(n), offset)) return errno;
    offset += n;
  }
  return 0;
}

// Reserves the room for size bytes of fd without changing its length, so
// that overwriting it cannot run out of space halfway. 0, or the errno of
// the failure; a file system that cannot reserve gives EOPNOTSUPP.
int reserveRoom(int fd, off_t size) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    return EFBIG;
  }
#ifdef FALLOC_FL_KEEP_SIZE
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
  return errno == ENOSYS || errno == EINVAL ? EOPNOTSUPP : errno;
#else
  (void)fd;
  return EOPNOTSUPP;
#endif
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

// The file a write failure names: the target, or the temporary file when it
// is elsewhere (the full disk may be that one's).
std::string OutputFile::writtenPath() const {
  return placing_ == Placing::Direct || folderOf(tempPath_) == folderOf(path_) ? target_ : tempPath_;
}

bool OutputFile::oldFileKept() const { return replacing_ && placing_ != Placing::Direct; }

OutputStatus OutputFile::fail(OutputPhase phase, const std::string& what, int err) {
  return failWith({phase, oldFileKept() ? OldFile::Kept : OldFile::None, what + ": " + reason(err), {}});
}

OutputStatus OutputFile::failWith(OutputFailure failure) {
  failure_ = std::move(failure);
  discard();
  return failed(failure_);
}

OutputStatus OutputFile::notOpen(OutputPhase phase) {
  if (failure_.description.empty()) failure_ = {phase, OldFile::None, "the file is not open", {}};
  return failed(failure_);
}

OutputStatus OutputFile::open(const std::string& target) {
  discard();
  failure_ = {};
  written_ = handedToDisk_ = 0;
  target_ = path_ = target;
  placing_ = Placing::Rename;
  replacing_ = false;
  struct stat item {};
  bool createdThroughLink = false;
  if (lstat(target.c_str(), &item) == 0 && S_ISLNK(item.st_mode)) {
    replacing_ = true;  // whatever it leads to stays as it is on failure
    struct stat folder {};
    if (stat(folderOf(target).c_str(), &folder) != 0) return fail(OutputPhase::Open, folderOf(target), errno);
    if (placedByStranger(item, folder)) {
      return failWith({OutputPhase::Open,
                       OldFile::Kept,
                       target + ": a link that another user put in a shared folder is not followed",
                       {}});
    }
    std::optional<std::string> resolved = kernelResolved(target, &createdThroughLink);
    if (!resolved) return fail(OutputPhase::Open, target, errno);
    path_ = *resolved;
  }

  const std::string folderPath = folderOf(path_);
  folderFd_ = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) return fail(OutputPhase::Open, folderPath, errno);
  struct stat folder {};
  if (fstat(folderFd_, &folder) != 0) return fail(OutputPhase::Open, folderPath, errno);
  const std::string name = lastComponent(path_);
  struct stat existing {};
  replacing_ = fstatat(folderFd_, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing_ && createdThroughLink && existing.st_size == 0 && existing.st_uid == geteuid()) {
    // Made just now through a link that led nowhere: a new page, and
    // removed again if the job fails.
    unlinkat(folderFd_, name.c_str(), 0);
    replacing_ = false;
  }
  if (replacing_ && S_ISDIR(existing.st_mode)) {
    replacing_ = false;
    return fail(OutputPhase::Open, target, EISDIR);
  }
  if (replacing_ && S_ISLNK(existing.st_mode)) return fail(OutputPhase::Open, target, ELOOP);  // changed meanwhile
  if (replacing_ && placedByStranger(existing, folder)) {
    return failWith(
        {OutputPhase::Open, OldFile::Kept, path_ + ": a file of another user in a shared folder is not replaced", {}});
  }
  if (replacing_ && !S_ISREG(existing.st_mode)) {
    // A device or a pipe (/dev/null, /dev/stdout, a FIFO) must never be
    // renamed over; it is written as it stands, and nothing can be taken
    // back. Opening a pipe waits for a reader, which only a signal ends.
    placing_ = Placing::Direct;
    directWrite_ = std::make_unique<EndAtOnceOnCancel>();
    fd_ = openat(folderFd_, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return fail(OutputPhase::Open, target, errno);
    return {};
  }
  return openTemporary(replacing_ ? &existing : nullptr, folder);
}

OutputStatus OutputFile::openTemporary(const struct stat* existing, const struct stat& folder) {
  const std::string folderPath = folderOf(path_);
  const std::string name = lastComponent(path_);
  const std::string besidePrefix = tempPrefix(name, true);
  removeStaleTemporaries(folderFd_, besidePrefix);

  bool beside = true;
  tempFolderFd_ = fcntl(folderFd_, F_DUPFD_CLOEXEC, 0);
  fd_ = tempFolderFd_ < 0 ? -1 : makeTemporary(tempFolderFd_, besidePrefix, &tempName_);
  int besideError = errno;
  // A folder that takes no new file takes no new page either.
  if (fd_ < 0 && existing == nullptr) return fail(OutputPhase::Open, folderPath, besideError);
  std::string tempFolder = folderPath;
  if (fd_ < 0) {
    // The folder takes no new file (a page kept writable in a folder that
    // is not): the page is made elsewhere and copied over the old one.
    beside = false;
    tempFolder = systemTempFolder();
    if (tempFolderFd_ >= 0) ::close(tempFolderFd_);
    tempFolderFd_ = ::open(tempFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (tempFolderFd_ >= 0) {
      const std::string elsewherePrefix = tempPrefix(name, false);
      removeStaleTemporaries(tempFolderFd_, elsewherePrefix);
      fd_ = makeTemporary(tempFolderFd_, elsewherePrefix, &tempName_);
    }
    if (fd_ < 0) return fail(OutputPhase::Open, folderPath, besideError);
  }
  tempPath_ = joinPath(tempFolder, tempName_);
  // The lock stays with this duplicate while fd_ is closed before the rename.
  lockFd_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (lockFd_ < 0) return fail(OutputPhase::Open, target_, errno);

  const mode_t mask = currentUmask();
  const mode_t newFileMode = 0666 & ~mask;
  mode_t mode = newFileMode;
  if (existing != nullptr) {
    // The old file's permissions, unless they let group or others write
    // where the umask would not: a file another user could write must not
    // become the caller's page open to that user.
    const mode_t old = existing->st_mode & 0777;
    mode = (old & 0022 & mask) != 0 ? newFileMode : old;
  }
  // Renaming over the old file is right only when nothing of it is lost: no
  // other link keeps the old text. In a shared sticky folder a second link
  // may be a stranger's, so the name is replaced there too.
  placing_ = existing == nullptr || (beside && (existing->st_nlink == 1 || sharedStickyFolder(folder)))
                 ? Placing::Rename
                 : Placing::CopyInPlace;
  if (fchmod(fd_, placing_ == Placing::Rename ? mode : 0600) != 0) return fail(OutputPhase::Open, target_, errno);

  if (placing_ == Placing::CopyInPlace) {
    // Opened now, untouched until the page is complete, so that a target
    // that refuses writing is known before the work is done.
    targetFd_ = openat(folderFd_, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (targetFd_ < 0) {
      int err = errno;
      std::string message = path_ + ": " + reason(err);
      if (!beside) message += " (and its folder takes no new file: " + reason(besideError) + ")";
      return failWith({OutputPhase::Open, OldFile::Kept, message, {}});
    }
  }
  return {};
}

OutputStatus OutputFile::write(std::string_view data) {
  if (fd_ < 0) return notOpen(OutputPhase::Write);
  if (!writeAll(fd_, data)) return fail(OutputPhase::Write, writtenPath(), errno);
  written_ += static_cast<off_t>(data.size());
  if (placing_ != Placing::Direct && written_ - handedToDisk_ >= kWritebackStep) startWriteback();
  return {};
}

void OutputFile::startWriteback() {
#ifdef __linux__
  // Renamed over an older file, a new one has all its unwritten blocks
  // placed and queued for the disk during the rename (ext4 does, so that a
  // crash cannot leave it empty): for a page of hundreds of megabytes that
  // is a pause at the end. Queued in steps as the text goes out, the blocks
  // are placed while the rest is still being made; this does not wait for
  // the disk to write them.
  sync_file_range(fd_, handedToDisk_, written_ - handedToDisk_, SYNC_FILE_RANGE_WRITE);
#endif
  handedToDisk_ = written_;
}

OutputStatus OutputFile::copyIntoTarget() {
  // Copies run one at a time into one file, whichever jobs they belong to.
  while (flock(targetFd_, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat oldText {
  }, newText{};
  if (fstat(targetFd_, &oldText) != 0 || fstat(fd_, &newText) != 0) return fail(OutputPhase::Replace, path_, errno);
  const off_t oldSize = oldText.st_size, newSize = newText.st_size;

  // Until the first byte of the old text is overwritten, a failure leaves it whole.
  int err = newSize > oldSize ? reserveRoom(targetFd_, newSize) : 0;
  off_t alreadyCopied = newSize;
  if (err == EOPNOTSUPP) {
    // No reservation here: the part past the old end goes first, and is cut off again if it does not fit.
    err = copyRange(fd_, targetFd_, oldSize, newSize);
    if (err != 0 && ftruncate(targetFd_, oldSize) != 0) err = errno;
    alreadyCopied = oldSize;
  }
  if (err != 0) return fail(OutputPhase::Replace, path_, err);

  // From here on the old text is being overwritten: a failure keeps the
  // complete temporary file and says where it is.
  auto failMidway = [this](int why) {
    // Renamed out of the temporary files' pattern, so that no later run
    // takes it for a stale one; Discard must not remove it either.
    std::string keptName = tempName_.substr(0, tempName_.size() - kTempSuffix.size()) + ".html";
    std::string kept = tempPath_.substr(0, tempPath_.size() - kTempSuffix.size()) + ".html";
    if (renameat(tempFolderFd_, tempName_.c_str(), tempFolderFd_, keptName.c_str()) != 0) kept = tempPath_;
    tempPath_.clear();
    tempName_.clear();
    return failWith({OutputPhase::Replace, OldFile::Lost, path_ + ": " + reason(why), kept});
  };
  if (int e = copyRange(fd_, targetFd_, 0, std::min(alreadyCopied, newSize)); e != 0) return failMidway(e);
  if (newSize < oldSize && ftruncate(targetFd_, newSize) != 0) return failMidway(errno);
  if (::fsync(targetFd_) != 0 && errno != EINVAL && errno != EROFS) return failMidway(errno);
  int targetFd = targetFd_;
  targetFd_ = -1;
  if (::close(targetFd) != 0) return failMidway(errno);
  return {};
}

OutputStatus OutputFile::commit() {
  if (fd_ < 0) return notOpen(OutputPhase::Replace);
  if (placing_ == Placing::CopyInPlace) {
    if (OutputStatus copied = copyIntoTarget(); !copied) return copied;
    unlinkat(tempFolderFd_, tempName_.c_str(), 0);
    tempName_.clear();
    tempPath_.clear();
    closeAll();
    return {};
  }
  // Closing reports what the file system could not write; the lock stays
  // with lockFd_ until the rename is done, so no other job's sweep takes
  // the complete file for a stale one.
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(OutputPhase::Write, writtenPath(), errno);
  if (placing_ == Placing::Direct) {
    closeAll();
    return {};
  }
  if (renameat(tempFolderFd_, tempName_.c_str(), folderFd_, lastComponent(path_).c_str()) != 0) {
    return fail(OutputPhase::Replace, path_, errno);
  }
  tempName_.clear();
  tempPath_.clear();
  closeAll();
  return {};
}

OutputStatus OutputFile::commitDurably() {
  // A device or a pipe written in place has nothing to wait for; a copy in
  // place waits for the target itself.
  if (fd_ >= 0 && placing_ == Placing::Rename && ::fsync(fd_) != 0)
    return fail(OutputPhase::Write, writtenPath(), errno);
  return commit();
}

void OutputFile::closeAll() {
  for (int* fd : {&fd_, &targetFd_, &lockFd_, &folderFd_, &tempFolderFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  directWrite_.reset();
}

void OutputFile::discard() {
  if (!tempName_.empty() && tempFolderFd_ >= 0) unlinkat(tempFolderFd_, tempName_.c_str(), 0);
  tempName_.clear();
  tempPath_.clear();
  closeAll();
}

}  // namespace platform
