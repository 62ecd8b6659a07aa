/*
 * Opens, queries and lists folders through POSIX descriptors. A walk starts with openPath, goes
 * down with openChild and asks for details with stat or statChild; their answers pass through
 * itemStatOf, and their failures through failedWith, which turns errno into an FsFailure. Listing
 * hands entries one at a time to the caller's function, straight from a buffer that later reads
 * reuse. Separately, the mount table is read once, on demand, to tell which devices carry pseudo
 * file systems.
 */
#include "platform/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform {
namespace {

FsFailureKind kindOf(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return FsFailureKind::PermissionDenied;
    case ENOENT: return FsFailureKind::NotFound;
    case ENOTDIR: return FsFailureKind::NotAFolder;
    case ENAMETOOLONG: return FsFailureKind::PathTooLong;
    case ELOOP: return FsFailureKind::TooManyLinks;
    case EMFILE:
    case ENFILE:
    case ENOMEM: return FsFailureKind::OutOfResources;
    default: return FsFailureKind::Other;
  }
}

Failed<FsFailure> failedWith(int err) { return failed(FsFailure{kindOf(err), std::strerror(err)}); }

ListedType typeOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return ListedType::Folder;
  if (S_ISREG(mode)) return ListedType::File;
  if (S_ISLNK(mode)) return ListedType::Link;
  return ListedType::Special;
}

// tv_nsec is never negative, so a time before 1970 with a fraction has
// tv_sec one below the value rounded toward zero.
std::int64_t unixSeconds(const struct timespec& t) {
  std::int64_t seconds = static_cast<std::int64_t>(t.tv_sec);
  // Half a second before 1970 is stored as -1 s plus 500000000 ns and becomes 0; -2 s plus 1 ns
  // becomes -1.
  if (seconds < 0 && t.tv_nsec > 0) ++seconds;
  return seconds;
}

ItemStat itemStatOf(const struct stat& st) {
  ItemStat out;
  out.device = static_cast<std::uint64_t>(st.st_dev);
  out.inode = static_cast<std::uint64_t>(st.st_ino);
  out.type = typeOfMode(st.st_mode);
  out.size = out.type == ListedType::Folder ? 0 : static_cast<std::int64_t>(st.st_size);
  out.modifiedSeconds = unixSeconds(st.st_mtim);
  // st_blocks counts 512-byte units whatever the file system's block size.
  out.allocated = static_cast<std::int64_t>(st.st_blocks) * 512;
  // A link count too large for 32 bits is held at UINT32_MAX instead of wrapping to a small
  // number.
  out.linkCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(st.st_nlink, UINT32_MAX));
  return out;
}

// DT_UNKNOWN, which some file systems give for their entries, ends up in the default case;
// statChild then has to tell the type.
ListedType typeOfEntry(unsigned char type) {
  switch (type) {
    case DT_DIR:
      return ListedType::Folder;
    case DT_REG:
      return ListedType::File;
    case DT_LNK:
      return ListedType::Link;
    case DT_CHR:
    case DT_BLK:
    case DT_FIFO:
    case DT_SOCK:
      return ListedType::Special;
    default:
      return ListedType::Unknown;
  }
}

// The item borrows name from the listing's buffer, so it holds only during the add call. An entry
// of Unknown type gets system = false even if it is a device.
ListedItem listedItem(const char* name, ListedType type) {
  ListedItem item;
  item.name = name;
  item.type = type;
  item.hidden = name[0] == '.';
  item.system = type == ListedType::Special;
  return item;
}

// open and openat retried when a signal interrupts them.
template <typename Call>
int retrying(Call call) {
  // The loop leaves errno as the last failed call set it, for the caller to read at once.
  int fd;
  do {
    fd = call();
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int descriptorOf(std::intptr_t handle) { return static_cast<int>(handle); }

// "." or "..": the entries for the folder itself and its parent, which the
// listing passes over.
bool isSelfOrParentEntry(std::string_view name) { return name == "." || name == ".."; }

}  // namespace

FolderHandle::~FolderHandle() {
  if (handle_ != kClosed) close(descriptorOf(handle_));
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  // Without this check a move onto itself would close the descriptor and then lose it.
  if (this != &other) {
    if (handle_ != kClosed) close(descriptorOf(handle_));
    handle_ = other.handle_;
    other.handle_ = kClosed;
  }
  return *this;
}

FolderHandle FolderHandle::adopt(std::intptr_t handle) {
  FolderHandle folder;
  folder.handle_ = handle;
  return folder;
}

FsResult<FolderHandle> FolderHandle::openPath(const std::string& path) {
  // O_DIRECTORY makes the open fail with ENOTDIR on anything but a folder, and O_CLOEXEC keeps the
  // descriptor out of programs the process starts.
  int fd = retrying([&] { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return failedWith(errno);
  return adopt(fd);
}

FsResult<FolderHandle> FolderHandle::openChild(const std::string& name, LinkMode mode) const {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (mode == LinkMode::Own ? O_NOFOLLOW : 0);
  // A closed handle passes -1 here, which openat refuses with EBADF for a relative name; fstat and
  // fstatat refuse it likewise.
  int fd = retrying([&] { return openat(descriptorOf(handle_), name.c_str(), flags); });
  if (fd < 0) return failedWith(errno);
  return adopt(fd);
}

FsResult<ItemStat> FolderHandle::stat() const {
  // The struct keyword is needed, as plain stat means the member function here.
  struct stat st;
  if (fstat(descriptorOf(handle_), &st) != 0) return failedWith(errno);
  return itemStatOf(st);
}

FsResult<ItemStat> FolderHandle::statChild(const std::string& name, LinkMode mode) const {
  struct stat st;
  if (fstatat(descriptorOf(handle_), name.c_str(), &st, mode == LinkMode::Own ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
    return failedWith(errno);
  }
  return itemStatOf(st);
}

FsStatus FolderHandle::listImpl(AddFunction add, void* context) const {
  if (handle_ == kClosed) return failedWith(EBADF);
  // Reading moves the position of the open descriptor, which a dup shares, so a second listing of
  // the same handle would not start from the beginning.
  const int fd = descriptorOf(handle_);
#ifdef __linux__
  // getdents64 straight on the descriptor: a directory stream would cost
  // two fcntl calls and another fstat per folder.
  struct LinuxDirent64 {
    // The fields must match the kernel's record layout exactly. d_name is declared with one byte
    // but runs on to its terminating zero within d_reclen.
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
  };
  // The alignment lets the records be read in place through the struct pointer.
  alignas(LinuxDirent64) char buffer[32768];
  for (;;) {
    long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failedWith(errno);
    }
    if (n == 0) return {};
    for (long offset = 0; offset < n;) {
      auto* e = reinterpret_cast<LinuxDirent64*>(buffer + offset);
      // Step on before the name is tested, so that the continue for "." and ".." cannot loop on
      // the same record.
      offset += e->d_reclen;
      const char* name = e->d_name;
      if (isSelfOrParentEntry(name)) continue;
      if (!add(context, listedItem(name, typeOfEntry(e->d_type)))) return {};
    }
  }
#else
  // closedir also closes the descriptor its stream was made from, so the stream gets a copy and
  // the handle keeps its own.
  int copy = dup(fd);
  DIR* dir = copy < 0 ? nullptr : fdopendir(copy);
  if (!dir) {
    // Saved first, because close may change errno.
    int err = errno;
    if (copy >= 0) close(copy);
    return failedWith(err);
  }
  for (;;) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    dirent* e = readdir(dir);
    if (!e) {
      int err = errno;
      closedir(dir);
      if (err != 0) return failedWith(err);
      return {};
    }
    const char* name = e->d_name;
    if (isSelfOrParentEntry(name)) continue;
    if (!add(context, listedItem(name, typeOfEntry(e->d_type)))) {
      closedir(dir);
      return {};
    }
  }
#endif
}

// --- Mount table ---

class PseudoFileSystems::Table {
 public:
  Table() {
    FILE* f = std::fopen("/proc/self/mountinfo", "re");
    // Without a mount table the list stays empty, and no folder counts as a pseudo mount point.
    if (!f) return;
    char* line = nullptr;
    size_t cap = 0;
    while (getline(&line, &cap, f) > 0) parse(line);
    std::free(line);
    std::fclose(f);
    // isPseudoDevice searches by halves and needs this order.
    std::sort(devices_.begin(), devices_.end());
  }

  bool isPseudoDevice(std::uint64_t device) const {
    return std::binary_search(devices_.begin(), devices_.end(), device);
  }

 private:
  // "36 35 98:0 /root /mount/point options - fstype source super-options"
  void parse(std::string_view line) {
    // In the example above, the spaces a, b and c are at 2, 5 and 10, so devText is the 4
    // characters from 6, "98:0". A space not found carries npos on to the check below.
    std::size_t a = line.find(' ');
    std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    std::size_t c = b == std::string_view::npos ? b : line.find(' ', b + 1);
    // The number of optional fields before the dash varies, so the type is found from the
    // separator and not by counting.
    std::size_t dash = line.find(" - ");
    if (c == std::string_view::npos || dash == std::string_view::npos) return;
    std::string_view devText = line.substr(b + 1, c - b - 1);
    std::string_view rest = line.substr(dash + 3);
    std::string_view type = rest.substr(0, rest.find(' '));
    unsigned major = 0, minor = 0;
    // sscanf needs a terminated string, which a slice of the line is not.
    if (std::sscanf(std::string(devText).c_str(), "%u:%u", &major, &minor) != 2) return;
    // makedev packs the pair as st_dev does, so the values compare directly with ItemStat::device.
    if (isPseudoType(type)) devices_.push_back(static_cast<std::uint64_t>(makedev(major, minor)));
  }

  static bool isPseudoType(std::string_view type) {
    static constexpr std::string_view kTypes[] = {
        "proc",       "sysfs",     "devtmpfs",   "devpts",  "cgroup",      "cgroup2",
        "debugfs",    "tracefs",   "securityfs", "pstore",  "bpf",         "configfs",
        "mqueue",     "hugetlbfs", "autofs",     "fusectl", "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs",      "selinuxfs",  "nfsd",
    };
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
  }

  std::vector<std::uint64_t> devices_;
};

PseudoFileSystems::PseudoFileSystems() = default;
PseudoFileSystems::~PseudoFileSystems() = default;

bool PseudoFileSystems::isMountPoint(std::uint64_t device, std::uint64_t parentDevice) const {
  // A folder on its parent's device is no mount point of another file system, and this common case
  // never loads the table.
  if (device == parentDevice) return false;
  // Threads that arrive together wait until one has built the table; after that it is only read.
  std::call_once(loaded_, [this] { table_ = std::make_unique<Table>(); });
  return table_->isPseudoDevice(device);
}

void raiseOpenFileLimit() {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  // A process may raise its soft limit up to the hard one without privileges. If setrlimit fails,
  // the old limit simply stays.
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace platform
