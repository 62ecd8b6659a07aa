// Folder handles on Windows. A folder is opened relative to its parent's
// handle (NtCreateFile with the parent as root), listed through its own
// handle (GetFileInformationByHandleEx: the directory query FindFirstFileExW
// makes, without short names, in large fetches), so no full path is looked
// up and no path length limit applies. The listing gives each item's
// attributes, size and last-write time; a file's names and the clusters it
// takes cost a query of its own (the scan's, through statChild), as only the
// file's own information tells them right.
// Junctions and folder links carry the folder attribute: they are folders
// and are entered, whatever the link mode; the scan's guard against
// entering an ancestor again stops their cycles.
#include "platform/folder_handle.h"

#include <windows.h>
#include <winternl.h>

#include <string>
#include <vector>

#include "platform/listing_record_win32.h"
#include "platform/wide_text_win32.h"

namespace platform {
namespace {

HANDLE handleOf(std::intptr_t slot) { return reinterpret_cast<HANDLE>(slot); }
std::intptr_t slotOf(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

FsFailureKind kindOf(DWORD err) {
  switch (err) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD: return FsFailureKind::PermissionDenied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME: return FsFailureKind::NotFound;
    case ERROR_DIRECTORY: return FsFailureKind::NotAFolder;
    case ERROR_FILENAME_EXCED_RANGE: return FsFailureKind::PathTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_CANT_ACCESS_FILE: return FsFailureKind::TooManyLinks;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES: return FsFailureKind::OutOfResources;
    default: return FsFailureKind::Other;
  }
}

Failed<FsFailure> failedWith(DWORD err) { return failed(FsFailure{kindOf(err), win32::errorText(err)}); }

Failed<FsFailure> failedWithStatus(NTSTATUS status) { return failedWith(RtlNtStatusToDosError(status)); }

// Opens the item name inside the folder, following junctions and links
// unless openLink; a folder when folderOnly.
HANDLE openRelative(HANDLE folder, const std::string& name, ACCESS_MASK access, bool folderOnly, bool openLink,
                    NTSTATUS* status) {
  std::wstring wide = win32::widen(name);
  UNICODE_STRING objectName;
  objectName.Buffer = wide.data();
  objectName.Length = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  objectName.MaximumLength = objectName.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = INVALID_HANDLE_VALUE;
  ULONG options = FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT |
                  (folderOnly ? FILE_DIRECTORY_FILE : 0) | (openLink ? FILE_OPEN_REPARSE_POINT : 0);
  *status = NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN, options, nullptr, 0);
  return NT_SUCCESS(*status) ? handle : INVALID_HANDLE_VALUE;
}

FsResult<ItemStat> statOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return failedWith(GetLastError());
  ItemStat out;
  // Volume serial number and file index: the same folder whatever path, junction or link leads to it.
  out.device = info.dwVolumeSerialNumber;
  out.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  win32::fillStat(info.dwFileAttributes, (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                  info.ftLastWriteTime, &out);
  // The names of a file come from the same answer as its identity.
  out.linkCount = info.nNumberOfLinks;
  if (out.type != ListedType::Folder) {
    // The standard information holds the clusters the file really takes:
    // less than its length when compressed or sparse.
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
      out.allocated = standard.AllocationSize.QuadPart;
    }
  }
  return out;
}

}  // namespace

FolderHandle::~FolderHandle() {
  if (handle_ != kClosed) CloseHandle(handleOf(handle_));
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (handle_ != kClosed) CloseHandle(handleOf(handle_));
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
  HANDLE handle = CreateFileW(win32::systemPath(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failedWith(GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DWORD err = GetLastError();
    CloseHandle(handle);
    return failedWith((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? ERROR_DIRECTORY : err);
  }
  return adopt(slotOf(handle));
}

FsResult<FolderHandle> FolderHandle::openChild(const std::string& name, LinkMode) const {
  if (handle_ == kClosed) return failedWith(ERROR_INVALID_HANDLE);
  NTSTATUS status = 0;
  HANDLE handle = openRelative(handleOf(handle_), name, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, true, false, &status);
  if (handle == INVALID_HANDLE_VALUE) return failedWithStatus(status);
  return adopt(slotOf(handle));
}

FsResult<ItemStat> FolderHandle::stat() const {
  if (handle_ == kClosed) return failedWith(ERROR_INVALID_HANDLE);
  return statOfHandle(handleOf(handle_));
}

FsResult<ItemStat> FolderHandle::statChild(const std::string& name, LinkMode mode) const {
  if (handle_ == kClosed) return failedWith(ERROR_INVALID_HANDLE);
  NTSTATUS status = 0;
  // A link to a file is read as itself unless followed; a folder link is a folder either way.
  HANDLE handle = openRelative(handleOf(handle_), name, FILE_READ_ATTRIBUTES, false, mode == LinkMode::Own, &status);
  if (handle == INVALID_HANDLE_VALUE) return failedWithStatus(status);
  FsResult<ItemStat> stat = statOfHandle(handle);
  CloseHandle(handle);
  return stat;
}

FsStatus FolderHandle::listImpl(AddFunction add, void* context) const {
  if (handle_ == kClosed) return failedWith(ERROR_INVALID_HANDLE);
  // 64 KB per call, as a large fetch of FindFirstFileExW takes.
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  FILE_INFO_BY_HANDLE_CLASS query = FileFullDirectoryRestartInfo;
  std::string name;
  for (;;) {
    if (!GetFileInformationByHandleEx(handleOf(handle_), query, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t)))) {
      DWORD err = GetLastError();
      if (err != ERROR_NO_MORE_FILES) return failedWith(err);
      return {};
    }
    query = FileFullDirectoryInfo;
    auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (std::size_t offset = 0;;) {
      const auto* record = reinterpret_cast<const FILE_FULL_DIR_INFO*>(bytes + offset);
      std::wstring_view wide(record->FileName, record->FileNameLength / sizeof(wchar_t));
      if (wide != L"." && wide != L"..") {
        ItemStat st;
        ListedItem item = win32::listedItemOf(*record, &name, &st);
        if (!add(context, item)) return {};
      }
      if (record->NextEntryOffset == 0) break;
      offset += record->NextEntryOffset;
    }
  }
}

// Windows has no kernel pseudo file systems: its system items carry the
// system attribute, which the listing gives.
class PseudoFileSystems::Table {};

PseudoFileSystems::PseudoFileSystems() = default;
PseudoFileSystems::~PseudoFileSystems() = default;

bool PseudoFileSystems::isMountPoint(std::uint64_t, std::uint64_t) const { return false; }

// Handles are limited only by the system's memory.
void raiseOpenFileLimit() {}

}  // namespace platform
