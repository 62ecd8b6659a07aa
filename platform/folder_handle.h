#pragma once

// Folder access relative to open folder handles, for the parallel scan: a
// folder is opened through its parent's handle and its items are queried
// through its own, so no full path is ever looked up and no path limit
// applies however deep the tree.
//
// What a platform provides (folder_handle_posix.cc; a Windows build gives the
// same in folder_handle_win32.cc):
// - FolderHandle: one open folder. Several threads may use one handle at the
//   same time for openChild, stat and statChild; list is called by one
//   thread, once per handle. Names are the platform's bytes (UTF-8 on
//   Windows), without separators.
// - Every call that can fail returns an FsResult: its value, or an FsFailure
//   with the kind and the system's own message; none throws.
// - PseudoFileSystems and raiseOpenFileLimit may do nothing where the
//   platform has no such thing (isMountPoint then always says false).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

// Why a file-system call failed, as the scan reports it.
enum class FsFailureKind : std::uint8_t {
  PermissionDenied,
  NotFound,
  PathTooLong,
  NotAFolder,
  TooManyLinks,
  OutOfResources,  // descriptors or memory of the system
  Other,
};

struct FsFailure {
  FsFailureKind kind = FsFailureKind::Other;
  std::string systemMessage;  // the system's own text for the error
};

template <typename T>
using FsResult = Result<T, FsFailure>;
using FsStatus = Result<void, FsFailure>;

// What an item is. The listing gives Unknown when the file system does not
// tell (a query then does); Special is a device, pipe or socket; Link is a
// symbolic link as itself, never what it leads to. On Windows a junction or
// folder link is a Folder, entered as Windows enters it (the scan's guard
// against entering an ancestor again ends its cycles), and a link to a file
// is a File.
enum class ListedType : std::uint8_t { Folder, File, Special, Link, Unknown };

// One query's answer about an item. device and inode identify a folder, or a
// file with several names, whatever path leads to it (on Windows: volume
// serial and file index).
struct ItemStat {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;  // 0 for folders; a link's own size when it is not followed
  // Last-write time in whole Unix seconds, the fraction dropped toward
  // zero; the full 64-bit range.
  std::int64_t modifiedSeconds = 0;
  ListedType type = ListedType::Unknown;  // Folder, File, Special or Link; never Unknown
  // Bytes the item takes on disk (POSIX: st_blocks x 512; Windows: the
  // allocation size, which compressed and sparse files make smaller than
  // the length); -1 when unknown.
  std::int64_t allocated = -1;
  // Names the item has on its file system (hard links). 0 when the answer
  // does not tell (a Windows listing): a query of the item itself does.
  std::uint32_t linkCount = 1;
};

// One item as the listing gives it.
struct ListedItem {
  const char* name = nullptr;
  ListedType type = ListedType::Unknown;
  // The attributes the scan's filters read. POSIX: hidden is a name that
  // begins with ".", system a special file. Windows: the attributes the file
  // system keeps.
  bool hidden = false;
  bool system = false;
  // A Folder that is a junction or a folder link (Windows), which the scan
  // enters as a followed link: each real folder once. POSIX links are
  // Links, so never here.
  bool folderLink = false;
  // The item's details when the listing gave them with its name (Windows,
  // for files); null when they cost a query (statChild).
  const ItemStat* stat = nullptr;
};

// Whether a query or an open follows a link that the name itself is.
enum class LinkMode : std::uint8_t { Own, Follow };

// An open folder. Movable, not copyable; closes its handle when it goes.
class FolderHandle {
 public:
  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // Opens a folder by path (the scan's root), following links.
  static FsResult<FolderHandle> openPath(const std::string& path);

  bool isOpen() const { return handle_ != kClosed; }

  // Opens the folder `name` inside this one. With LinkMode::Own a name that
  // is a link is refused, so a folder swapped for a link while the scan
  // runs is never entered.
  FsResult<FolderHandle> openChild(const std::string& name, LinkMode mode) const;

  // This folder's own details.
  FsResult<ItemStat> stat() const;

  // One item inside this folder.
  FsResult<ItemStat> statChild(const std::string& name, LinkMode mode) const;

  // Calls add(item), a ListedItem, for every item but "." and "..", in the
  // order the file system gives them; add returns false to stop early (the
  // listing then counts as complete).
  template <typename Add>
  FsStatus list(Add add) const {
    return listImpl(&callAdd<Add>, &add);
  }

 private:
  using AddFunction = bool (*)(void* context, const ListedItem& item);
  template <typename Add>
  static bool callAdd(void* context, const ListedItem& item) {
    return (*static_cast<Add*>(context))(item);
  }
  FsStatus listImpl(AddFunction add, void* context) const;
  // Takes over an open handle of the system.
  static FolderHandle adopt(std::intptr_t handle);

  // The system's handle of the open folder (a descriptor on POSIX).
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
};

// Which devices carry kernel pseudo file systems (proc, sysfs and the
// like), read from the mount table once, when first asked.
class PseudoFileSystems {
 public:
  PseudoFileSystems();
  ~PseudoFileSystems();
  PseudoFileSystems(const PseudoFileSystems&) = delete;
  PseudoFileSystems& operator=(const PseudoFileSystems&) = delete;

  // A folder is a pseudo file system's mount point when its device differs
  // from its parent's and carries one. Safe to call from several threads.
  bool isMountPoint(std::uint64_t device, std::uint64_t parentDevice) const;

 private:
  class Table;
  mutable std::once_flag loaded_;
  mutable std::unique_ptr<Table> table_;
};

// Lets the process hold as many open descriptors as the system allows it,
// so that a deep scan on many threads never runs short of them.
void raiseOpenFileLimit();

}  // namespace platform
