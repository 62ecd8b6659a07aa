// The scan's folder handles over the fake volumes of fake_volume.h: the
// tests of Windows trees link this file in place of the platform's
// folder_handle_posix.cc or folder_handle_win32.cc. The handles answer as the
// Windows ones do: the listing gives each item's attributes, and a file's
// details with its name; junctions and folder links are folders, opened as
// what they lead to whatever the link mode; a folder's id is its volume's
// serial number and file index.
#include "platform/folder_handle.h"

#include "snapshot/fake_listing/fake_volume.h"

namespace platform {
namespace {

using fake_listing::FakeItem;
using fake_listing::FakeMiss;

const FakeItem* itemOf(std::intptr_t slot) { return reinterpret_cast<const FakeItem*>(slot); }
std::intptr_t slotOf(const FakeItem* item) { return reinterpret_cast<std::intptr_t>(item); }

Failed<FsFailure> failedWith(FsFailureKind kind, const char* message) { return failed(FsFailure{kind, message}); }

Failed<FsFailure> failedWithMiss(FakeMiss miss) {
  if (miss == FakeMiss::TooManyLinks) {
    return failedWith(FsFailureKind::TooManyLinks, "The name of the file cannot be resolved by the system.");
  }
  return failedWith(FsFailureKind::NotFound, "The system cannot find the file specified.");
}

// The folder an item is or leads to, when it can be opened.
FsResult<const FakeItem*> folderToOpen(const FakeItem* item) {
  FakeMiss miss = FakeMiss::NotFound;
  const FakeItem* folder = item ? fake_listing::linkTarget(*item, &miss) : nullptr;
  if (!folder) return failedWithMiss(miss);
  if (folder->kind != FakeItem::Kind::Folder)
    return failedWith(FsFailureKind::NotAFolder, "The directory name is invalid.");
  if (folder->accessDenied) return failedWith(FsFailureKind::PermissionDenied, "Access is denied.");
  return folder;
}

// An item's details as a query of it gives them: a link as itself carries
// its own index and time, and the folder attribute when it leads to a folder.
ItemStat statOf(const FakeItem& item) {
  ItemStat out;
  out.device = item.volume->serial();
  out.inode = item.fileIndex;
  out.type = item.carriesFolderAttribute() ? ListedType::Folder : ListedType::File;
  out.size = item.kind == FakeItem::Kind::File ? item.size : 0;
  out.modifiedSeconds = item.modified;
  if (item.kind == FakeItem::Kind::File) {
    const std::int64_t clusters = (item.size + fake_listing::kClusterSize - 1) / fake_listing::kClusterSize;
    out.allocated = item.allocated >= 0 ? item.allocated : clusters * fake_listing::kClusterSize;
    out.linkCount = item.linkCount ? *item.linkCount : 1;
  } else {
    out.allocated = 0;
    out.linkCount = 1;
  }
  return out;
}

}  // namespace

FolderHandle::~FolderHandle() = default;

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  handle_ = other.handle_;
  if (this != &other) other.handle_ = kClosed;
  return *this;
}

FolderHandle FolderHandle::adopt(std::intptr_t handle) {
  FolderHandle folder;
  folder.handle_ = handle;
  return folder;
}

FsResult<FolderHandle> FolderHandle::openPath(const std::string& path) {
  FakeMiss miss = FakeMiss::None;
  const FakeItem* item = fake_listing::findItem(path, &miss);
  if (!item) return failedWithMiss(miss);
  FsResult<const FakeItem*> folder = folderToOpen(item);
  if (!folder) return failed(folder.error());
  return adopt(slotOf(*folder));
}

FsResult<FolderHandle> FolderHandle::openChild(const std::string& name, LinkMode) const {
  FsResult<const FakeItem*> folder = folderToOpen(itemOf(handle_)->child(name));
  if (!folder) return failed(folder.error());
  return adopt(slotOf(*folder));
}

FsResult<ItemStat> FolderHandle::stat() const { return statOf(*itemOf(handle_)); }

FsResult<ItemStat> FolderHandle::statChild(const std::string& name, LinkMode mode) const {
  const FakeItem* child = itemOf(handle_)->child(name);
  if (!child) return failedWithMiss(FakeMiss::NotFound);
  if (mode == LinkMode::Follow) {
    FakeMiss miss = FakeMiss::None;
    child = fake_listing::linkTarget(*child, &miss);
    if (!child) return failedWithMiss(miss);
  }
  return statOf(*child);
}

FsStatus FolderHandle::listImpl(AddFunction add, void* context) const {
  for (const auto& child : itemOf(handle_)->children) {
    ItemStat st = statOf(*child);
    // The listing gives a file's size, time and clusters, never an id nor
    // how many names it has.
    st.device = 0;
    st.inode = 0;
    st.linkCount = 0;
    ListedItem item;
    item.name = child->name.c_str();
    item.type = st.type;
    item.hidden = (child->attributes & fake_listing::kHidden) != 0;
    item.system = (child->attributes & fake_listing::kSystem) != 0;
    item.folderLink = child->kind == FakeItem::Kind::Junction || child->kind == FakeItem::Kind::FolderLink;
    item.stat = st.type == ListedType::Folder ? nullptr : &st;
    if (!add(context, item)) return {};
  }
  return {};
}

// No kernel pseudo file systems, as on Windows.
class PseudoFileSystems::Table {};

PseudoFileSystems::PseudoFileSystems() = default;
PseudoFileSystems::~PseudoFileSystems() = default;

bool PseudoFileSystems::isMountPoint(std::uint64_t, std::uint64_t) const { return false; }

void raiseOpenFileLimit() {}

}  // namespace platform
