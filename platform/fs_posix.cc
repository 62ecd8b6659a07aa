/*
 * Works on path text, and reads folders through one open descriptor each, so that the items inside
 * are queried relative to it rather than by full path. Each stat result goes through one
 * conversion, which settles what the item's mode and name can tell. Whether a folder is a system
 * one also depends on its device and its parent's, so that answer is added afterwards from a mount
 * table, loaded on first need and shared by the folders of one FileSystem. Failures are turned
 * from errno into a kind and a message.
 */
#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

namespace platform {

// --- Paths ---

std::string fullPath(std::string_view path) {
  // The path is first made absolute as text, then cut at "/" and rebuilt from the parts that
  // count: in "/a/b", "../c//" becomes "/a/b/../c//" and then "/a/c". Links are not resolved, so
  // ".." removes the name before it even if that name is a link.
  std::string absolute;
  if (path.empty() || path.front() != '/') {
    std::vector<char> buf(4096);
    // ERANGE means that the buffer is too small, so it is doubled until the folder's path fits.
    while (!getcwd(buf.data(), buf.size())) {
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

  std::vector<std::string_view> parts;
  std::string_view rest = absolute;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to remove, so "/.." stays "/".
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

// Cuts at the last separator and then drops the run of separators before it: "/a//b" gives "/a". A
// trailing separator counts as the last one, so "/a/b/" gives "/a/b".
std::string folderPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (path.find_first_not_of('/') == std::string_view::npos) return {};  // the root
  // Keep the leading separator of a child of the root.
  std::size_t end = path.find_last_not_of('/', slash);
  if (end == std::string_view::npos) return "/";
  return std::string(path.substr(0, end + 1));
}

// A bare name is returned whole, while a path ending in a separator gives an empty name, which
// then does not count as hidden.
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
  // stat follows links, so a link to a folder counts as one, and a failure of whatever kind gives
  // false.
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// --- Errors ---

namespace {

// ENOTDIR joins NotFound because it means that a part of the path is not a folder, so the item
// cannot be there. Codes without a case of their own, such as EMFILE or EBADF, become IOError, and
// the message still tells them apart.
FsError makeError(int err, std::string_view what, std::string_view path) {
  FsError e;
  switch (err) {
    case EACCES:
    case EPERM:
      e.kind = "PermissionDenied";
      break;
    case ENOENT:
    case ENOTDIR:
      e.kind = "NotFound";
      break;
    case ENAMETOOLONG:
      e.kind = "PathTooLong";
      break;
    case ELOOP:
      e.kind = "TooManyLinks";
      break;
    default:
      e.kind = "IOError";
      break;
  }
  e.message = std::string(what) + " '" + printablePath(path) + "': " + std::strerror(err);
  return e;
}

// error may be null when the caller does not want the reason. The code is passed as a value, so
// building the text cannot change it.
void report(FsError* error, int err, std::string_view what, std::string_view path) {
  if (error) *error = makeError(err, what, path);
}

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool isSpecial(mode_t mode) {
  return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// For a folder, system comes out false here, since its mode says nothing of mounts; callers that
// know enough overwrite it. The name is the one the caller used, so a followed link is hidden by
// its own name and not its target's.
void fillDetails(const struct stat& st, std::string_view name, ItemDetails* d) {
  d->id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  d->folder = S_ISDIR(st.st_mode);
  // A folder's st_size measures its directory data, not its contents, so it is reported as 0.
  d->size = d->folder ? 0 : static_cast<std::int64_t>(st.st_size);
  d->modified = st.st_mtim;
  d->hidden = isHiddenName(name);
  d->system = isSpecial(st.st_mode);
}

}  // namespace

// --- Mount table: which devices carry kernel pseudo file systems ---

class MountTable {
 public:
  // If the file cannot be opened, the table stays empty and no device counts as pseudo. The "e"
  // closes the descriptor on exec, so child programs do not inherit it.
  MountTable() {
    FILE* f = std::fopen("/proc/self/mountinfo", "re");
    if (!f) return;
    char* line = nullptr;
    size_t cap = 0;
    while (getline(&line, &cap, f) > 0) parse(line);
    // getline reuses and enlarges one buffer for the lines, so it is freed once, after the loop.
    std::free(line);
    std::fclose(f);
    // isPseudoDevice uses a binary search and needs this order. One device may be listed several
    // times, which does the search no harm.
    std::sort(devices_.begin(), devices_.end());
  }

  bool isPseudoDevice(std::uint64_t device) const {
    return std::binary_search(devices_.begin(), devices_.end(), device);
  }

 private:
  // "36 35 98:0 /root /mount/point options - fstype source super-options"
  void parse(std::string_view line) {
    // In the sample line the first three spaces are at 2, 5 and 10, so the device text starts at 6
    // and has 10 - 5 - 1 = 4 characters: "98:0". A missing space passes npos on to c, and the one
    // test below then skips the line.
    std::size_t a = line.find(' ');
    std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    std::size_t c = b == std::string_view::npos ? b : line.find(' ', b + 1);
    // The number of optional fields before the dash varies, so the type is found from the dash and
    // not by counting fields.
    std::size_t dash = line.find(" - ");
    if (c == std::string_view::npos || dash == std::string_view::npos) return;
    std::string_view devText = line.substr(b + 1, c - b - 1);
    std::string_view rest = line.substr(dash + 3);
    std::string_view type = rest.substr(0, rest.find(' '));
    unsigned major = 0, minor = 0;
    // sscanf needs a terminated string, and the view ends in the middle of the line, hence the
    // copy.
    if (std::sscanf(std::string(devText).c_str(), "%u:%u", &major, &minor) != 2) return;
    // makedev packs the two numbers as st_dev does, so the value can be compared with the device
    // of an ItemId.
    if (isPseudoType(type)) devices_.push_back(static_cast<std::uint64_t>(makedev(major, minor)));
  }

  // Names are compared whole, which is why "cgroup" and "cgroup2" both stand in the list. Types
  // not in it, tmpfs for one, count as ordinary.
  static bool isPseudoType(std::string_view type) {
    static constexpr std::string_view kTypes[] = {
        "proc",      "sysfs",       "devtmpfs",   "devpts",   "cgroup",     "cgroup2",
        "debugfs",   "tracefs",     "securityfs", "pstore",   "bpf",        "configfs",
        "mqueue",    "hugetlbfs",   "autofs",     "fusectl",  "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs",       "selinuxfs",  "nfsd",
    };
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
  }

  std::vector<std::uint64_t> devices_;
};

FileSystem::FileSystem() = default;
FileSystem::~FileSystem() = default;

bool FileSystem::isPseudoMount(const ItemId& folder, const ItemId* parent) const {
  // A folder whose device differs from its parent's is a mount point.
  if (parent && parent->device == folder.device) return false;
  // Threads that arrive during the first load wait for it, and afterwards the table is just read,
  // so it needs no further lock. The members are mutable because this happens inside const calls.
  std::call_once(mountsLoaded_, [this] { mounts_ = std::make_unique<MountTable>(); });
  return mounts_->isPseudoDevice(folder.device);
}

bool FileSystem::readDetails(const std::string& path, const ItemId* parent, ItemDetails* details,
                             FsError* error) const {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    report(error, errno, "cannot read the details of", path);
    return false;
  }
  fillDetails(st, lastComponent(path), details);
  // With no parent given, the device alone decides, so a folder deep inside a pseudo file system
  // is marked as system too, not just its mount point.
  if (details->folder) details->system = isPseudoMount(details->id, parent);
  return true;
}

bool FileSystem::openFolder(const std::string& path, Folder* folder, FsError* error,
                            const ItemId* parent) const {
  // Closed before the attempt, so a failed open leaves the folder closed rather than still on its
  // previous one.
  folder->close();
  // O_DIRECTORY makes the open fail with ENOTDIR on anything but a folder, which is reported as
  // NotFound. Links are followed.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    report(error, errno, "cannot open folder", path);
    return false;
  }
  struct stat st;
  // Asks the descriptor, not the path, so the details belong to the folder that was opened even if
  // the path has since come to mean another.
  if (fstat(fd, &st) != 0) {
    report(error, errno, "cannot read the details of", path);
    // Comes after the report because close may change errno.
    close(fd);
    return false;
  }
  // From here the Folder owns the descriptor and closes it. It also keeps a plain pointer to this
  // FileSystem, which must outlive its use for listings and queries.
  folder->handle_ = fd;
  folder->fs_ = this;
  folder->path_ = path;
  fillDetails(st, lastComponent(path), &folder->details_);
  // Without a parent, system stays false and the mount table is not touched, unlike in
  // readDetails.
  if (parent) folder->details_.system = isPseudoMount(folder->details_.id, parent);
  return true;
}

FileSystem::Folder::~Folder() { close(); }

FileSystem::Folder::Folder(Folder&& other) noexcept
    : handle_(other.handle_), fs_(other.fs_), path_(std::move(other.path_)), details_(other.details_) {
  // Marks the source as closed, so its destructor does not close the descriptor that now belongs
  // here.
  other.handle_ = -1;
}

FileSystem::Folder& FileSystem::Folder::operator=(Folder&& other) noexcept {
  // On a move to itself, close() would lose the descriptor about to be taken over.
  if (this != &other) {
    close();
    handle_ = other.handle_;
    fs_ = other.fs_;
    path_ = std::move(other.path_);
    details_ = other.details_;
    other.handle_ = -1;
  }
  return *this;
}

void FileSystem::Folder::close() {
  // The "::" picks the system call, which the member of the same name would otherwise hide.
  // Setting -1 afterwards makes a second close do nothing.
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

namespace {

// Calls add(name, type) for each entry but "." and ".."; false with errno set on failure.
template <typename Add>
bool forEachEntry(int fd, Add add) {
#ifdef __linux__
  // getdents64 straight on the descriptor: the directory stream would
  // cost two fcntl calls and another fstat per folder.
  struct LinuxDirent64 {
    // The fields must match the kernel's record in order and type. d_name is declared with one
    // byte but runs on to its terminator, and d_reclen gives the record's real length.
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
  };
  alignas(LinuxDirent64) char buffer[32768];
  for (;;) {
    // Returns the number of bytes filled with whole records, 0 at the end of the folder. The
    // position is kept in the descriptor, so each call goes on where the last one stopped.
    long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    for (long offset = 0; offset < n;) {
      auto* e = reinterpret_cast<LinuxDirent64*>(buffer + offset);
      // Moved on before the name is tested: the continue below would otherwise read the same
      // record for ever.
      offset += e->d_reclen;
      const char* name = e->d_name;
      if (isSelfOrParentEntry(name)) continue;
      add(name, e->d_type);
    }
  }
#else
  // closedir closes the descriptor it was given, so the stream gets a copy and the Folder keeps
  // its own.
  int copy = dup(fd);
  DIR* dir = copy < 0 ? nullptr : fdopendir(copy);
  if (!dir) {
    if (copy >= 0) close(copy);
    return false;
  }
  for (;;) {
    // readdir returns null both at the end and on an error, and errno tells which, provided that
    // it was cleared first.
    errno = 0;
    dirent* e = readdir(dir);
    if (!e) {
      int err = errno;
      closedir(dir);
      // closedir may have changed errno, and the caller reads it after a false.
      errno = err;
      return err == 0;
    }
    const char* name = e->d_name;
    if (isSelfOrParentEntry(name)) continue;
    add(name, e->d_type);
  }
#endif
}

}  // namespace

bool FileSystem::Folder::readEntries(std::vector<FolderEntry>* entries, FsError* error,
                                     ListingScope scope) {
  // Entries are appended to what the vector already holds, and those added before a failure stay
  // in it.
  if (handle_ < 0) {
    report(error, EBADF, "cannot list folder", path_);
    return false;
  }
  const bool foldersOnly = scope == ListingScope::FoldersOnly;
  int fd = static_cast<int>(handle_);
  bool ok = forEachEntry(fd, [&](const char* n, unsigned char type) {
    // Links and unknown types are left out, since either may turn out to be a folder; they go on
    // to the query below.
    bool knownFile = type == DT_REG || type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK;
    if (foldersOnly && knownFile) return;
    FolderEntry& entry = entries->emplace_back();
    entry.name = n;
    entry.hidden = isHiddenName(entry.name);
    switch (type) {
      case DT_DIR:
        entry.kind = EntryKind::Folder;
        break;  // its system attribute needs a query
      case DT_REG:
        entry.kind = EntryKind::File;
        entry.system = false;
        break;
      case DT_CHR:
      case DT_BLK:
      case DT_FIFO:
      case DT_SOCK:
        entry.kind = EntryKind::File;
        entry.system = true;
        break;
      default: {  // a link, or a file system that gives no types: ask
        struct stat st;
        // With flags 0 links are followed, and the name is looked up from the open folder, not
        // from the working folder.
        if (fstatat(fd, n, &st, 0) != 0) {
          // Broken or unreachable link: a file whose details cannot be read;
          // reading them again reports why.
          entry.kind = EntryKind::File;
          break;
        }
        entry.detailsRead = true;
        fillDetails(st, entry.name, &entry.details);
        if (entry.details.folder) {
          entry.kind = EntryKind::Folder;
          // The open folder is the parent here, so the mount table is consulted just for an item
          // on another device.
          entry.details.system = fs_->isPseudoMount(entry.details.id, &details_.id);
        }
        entry.system = entry.details.system;
        break;
      }
    }
    // The entry was added before its kind was known. A link to a file gets this far in a
    // FoldersOnly listing and is taken out again.
    if (foldersOnly && entry.kind != EntryKind::Folder) entries->pop_back();
  });
  if (!ok) report(error, errno, "cannot list folder", path_);
  return ok;
}

bool FileSystem::Folder::readEntryDetails(const std::string& name, ItemDetails* details,
                                          FsError* error) const {
  struct stat st;
  // The handle is tested first, so a closed folder makes no system call and is reported as EBADF.
  if (handle_ < 0 || fstatat(static_cast<int>(handle_), name.c_str(), &st, 0) != 0) {
    report(error, handle_ >= 0 ? errno : EBADF, "cannot read the details of", joinPath(path_, name));
    return false;
  }
  fillDetails(st, name, details);
  // Replaces the false that fillDetails gives for a folder, by the same rule as in the listing, so
  // both ways of reading an item agree.
  if (details->folder) details->system = fs_->isPseudoMount(details->id, &details_.id);
  return true;
}

}  // namespace platform
