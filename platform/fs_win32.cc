/*
 * Turns paths into normal form, splits and joins them, and reads folders and item details through
 * the Windows API. Text comes in as narrow strings and is widened just before a system call; names
 * and messages come back narrowed. FileSystem::openFolder checks that a path is a folder and hands
 * an open handle to a Folder, which must be open before it will list entries or read their
 * details. Listing and details both go by the stored path, while the handle marks the Folder as
 * open and is closed by it. Failures return false and fill the FsError, if one was given, from the
 * Windows error code.
 */
#include "platform/fs.h"

#include <windows.h>

#include <algorithm>

#include "platform/find_data_win32.h"
#include "platform/wide_text_win32.h"

namespace platform {

// --- Paths ---

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the root at the start of a path: 3 for "C:\", 2 for "C:",
// the whole "\\server\share" of a network path, 1 for "\"; 0 for a relative path.
std::size_t RootLength(std::string_view path) {
  // The colon in second place decides, whatever the first character is. "C:\a" gives 3, while
  // "C:a" gives 2 because no separator belongs to its root.
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share, or the long forms \\?\C:\ and \\?\UNC\server\share.
    std::size_t start = 2;
    if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && IsSeparator(path[3])) {
      std::string_view rest = path.substr(4);
      // For "\\?\C:\a" the prefix takes 4 characters and the drive root 3, so the root is 7 long.
      if (rest.size() >= 2 && rest[1] == ':') return 4 + (rest.size() >= 3 && IsSeparator(rest[2]) ? 3 : 2);
      if (rest.size() >= 4 && (rest.substr(0, 3) == "UNC" || rest.substr(0, 3) == "unc") && IsSeparator(rest[3])) {
        // "\\?\UNC\" is 8 characters long, so the search for the server's end starts right after
        // it. In "\\?\UNC\server\share\a" the separators are then found at 14 and 20, and the root
        // is 20 long.
        start = 8;
      } else {
        start = 4;
      }
    }
    std::size_t server = path.find_first_of("\\/", start);
    // With no separator after the server, or none after the share, the whole path is root.
    if (server == std::string_view::npos) return path.size();
    std::size_t share = path.find_first_of("\\/", server + 1);
    return share == std::string_view::npos ? path.size() : share;
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

// Resolves a path against the current folder and normalises it. The item need not exist, and there
// is no error report: if Windows refuses the path, the text comes back as it was given.
std::string fullPath(std::string_view path) {
  std::wstring wide = win32::widen(path.empty() ? std::string_view(".") : path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    // On success the result is the length without the terminator; with too small a buffer it is
    // the size needed including the terminator. So n below the buffer size means done, and
    // otherwise the loop tries again with n characters. It is a loop because the current folder
    // may change between two calls.
    DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return std::string(path);
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  std::string result = win32::narrow(full);
  // Doubled separators are folded; a trailing one goes unless it ends a drive root.
  std::string folded;
  folded.reserve(result.size());
  // The root is copied whole before the folding starts, or the two leading separators of
  // "\\server\share" would shrink to one.
  std::size_t root = RootLength(result);
  folded.append(result, 0, root);
  for (std::size_t i = root; i < result.size(); ++i) {
    if (result[i] == '\\' && !folded.empty() && folded.back() == '\\') continue;
    folded.push_back(result[i]);
  }
  // "C:\" is no longer than its root of 3 and keeps its separator. "\\server\share\" is 15 long
  // with a root of 14, so it loses the last one.
  if (folded.size() > RootLength(folded) && folded.back() == '\\') folded.pop_back();
  return folded;
}

// The last separator past the root, or npos.
std::size_t LastSeparator(std::string_view path, std::size_t root) {
  std::size_t slash = path.find_last_of("\\/");
  // A separator inside the root does not count: in "C:\Data" the one at 2 lies below the root
  // length of 3. In "\\server\share\a" the one at 14 equals the root length and does count.
  return slash == std::string_view::npos || slash < root ? std::string_view::npos : slash;
}

std::string folderPart(std::string_view path) {
  std::size_t root = RootLength(path);
  if (path.size() <= root) return {};  // the root itself, or nothing
  std::size_t slash = LastSeparator(path, root);
  // A child of the root ("C:\Data" gives "C:\"), or a bare name.
  if (slash == std::string_view::npos) return std::string(path.substr(0, root));
  return std::string(path.substr(0, std::max(slash, root)));
}

std::string lastComponent(std::string_view path) {
  std::size_t root = RootLength(path);
  if (path.size() <= root) return {};
  std::size_t slash = LastSeparator(path, root);
  // With no separator past the root, the name starts right at the root's end: "C:\Data" gives
  // "Data", and a bare name comes back whole.
  return std::string(path.substr(slash == std::string_view::npos ? root : slash + 1));
}

std::string rootPart(std::string_view path) { return std::string(path.substr(0, RootLength(path))); }

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string joined;
  joined.reserve(folder.size() + 1 + name.size());
  joined.append(folder);
  // A root such as "C:\" already ends in a separator and must not get a second one.
  if (joined.empty() || !IsSeparator(joined.back())) joined.push_back('\\');
  joined.append(name);
  return joined;
}

std::string slashSeparated(std::string_view path) {
  std::string slashed(path);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return slashed;
}

bool folderExists(const std::string& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(win32::systemPath(path).c_str());
  // The failure value has every bit set, so without the first test a missing item would pass as a
  // folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// --- Errors and details ---

namespace {

// Sorts the many Windows codes into a few kinds that callers can compare. A name Windows does not
// accept cannot exist, so it counts as not found; codes without a case of their own, such as the
// invalid handle reported for a closed Folder, become "IOError".
FsError makeError(DWORD err, std::string_view what, std::string_view path) {
  FsError e;
  switch (err) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      e.kind = "PermissionDenied";
      break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      e.kind = "NotFound";
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      e.kind = "PathTooLong";
      break;
    case ERROR_CANT_RESOLVE_FILENAME:
      e.kind = "TooManyLinks";
      break;
    default:
      e.kind = "IOError";
      break;
  }
  e.message = std::string(what) + " '" + printablePath(path) + "': " + win32::errorText(err);
  return e;
}

// The error pointer may be null, in which case the message is not even built.
void report(FsError* error, DWORD err, std::string_view what, std::string_view path) {
  if (error) *error = makeError(err, what, path);
}

// Opens an item for reading its details, links followed (folders too).
HANDLE OpenForDetails(const std::string& path) {
  // Backup semantics are what allow CreateFileW to open a folder at all. Sharing read, write and
  // delete lets other programs go on using, renaming or deleting the item while the handle is
  // open.
  return CreateFileW(win32::systemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Sizes and file indexes arrive as two 32-bit halves; a high half of 1 and a low half of 2 make
// 4294967298. The id pairs the index with the volume's serial number because an index is unique
// only within its volume.
bool DetailsOfHandle(HANDLE handle, ItemDetails* d) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return false;
  win32::fillDetails(info.dwFileAttributes,
              (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
              info.ftLastWriteTime, d);
  // A folder reached through a junction or folder link has the id of the
  // folder it leads to, which is what the walk's cycle guard compares.
  d->id = {info.dwVolumeSerialNumber,
           (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

bool ReadDetailsByPath(const std::string& path, ItemDetails* details, FsError* error) {
  HANDLE handle = OpenForDetails(path);
  if (handle == INVALID_HANDLE_VALUE) {
    report(error, GetLastError(), "cannot read the details of", path);
    return false;
  }
  bool ok = DetailsOfHandle(handle, details);
  // The code is saved before CloseHandle, which may overwrite it.
  DWORD err = GetLastError();
  CloseHandle(handle);
  if (!ok) report(error, err, "cannot read the details of", path);
  return ok;
}

}  // namespace

// Windows has no pseudo file systems: the system attribute is the file
// system's own, so no mount table is ever read.
class MountTable {};

FileSystem::FileSystem() = default;
FileSystem::~FileSystem() = default;

bool FileSystem::isPseudoMount(const ItemId&, const ItemId*) const { return false; }

// The parent's id is ignored, as it would serve only to recognise a pseudo mount.
bool FileSystem::readDetails(const std::string& path, const ItemId*, ItemDetails* details,
                             FsError* error) const {
  return ReadDetailsByPath(path, details, error);
}

bool FileSystem::openFolder(const std::string& path, Folder* folder, FsError* error,
                            const ItemId*) const {
  // Closing first means that a failed open leaves the Folder closed and not still showing the
  // earlier folder's entries.
  folder->close();
  HANDLE handle = OpenForDetails(path);
  if (handle == INVALID_HANDLE_VALUE) {
    report(error, GetLastError(), "cannot open folder", path);
    return false;
  }
  ItemDetails details;
  if (!DetailsOfHandle(handle, &details)) {
    report(error, GetLastError(), "cannot read the details of", path);
    CloseHandle(handle);
    return false;
  }
  // A plain file opens just as well with these flags, so the check has to be made here.
  // ERROR_DIRECTORY is supplied by hand and ends up as "NotFound".
  if (!details.folder) {
    report(error, ERROR_DIRECTORY, "cannot open folder", path);
    CloseHandle(handle);
    return false;
  }
  // From here the Folder owns the handle; the failing paths above close it themselves.
  folder->handle_ = reinterpret_cast<std::intptr_t>(handle);
  folder->fs_ = this;
  folder->path_ = path;
  folder->details_ = details;
  return true;
}

FileSystem::Folder::~Folder() { close(); }

FileSystem::Folder::Folder(Folder&& other) noexcept
    : handle_(other.handle_), fs_(other.fs_), path_(std::move(other.path_)), details_(other.details_) {
  // The source gives up the handle, or both destructors would close it.
  other.handle_ = -1;
}

FileSystem::Folder& FileSystem::Folder::operator=(Folder&& other) noexcept {
  // Without this test, assigning a Folder to itself would close its handle and leave it closed.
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
  // Resetting to -1 makes a second call harmless; it is also the value of INVALID_HANDLE_VALUE, so
  // it cannot clash with an open handle.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

// Appends to entries without clearing them. If listing fails part way, the entries added so far
// stay in the vector although the result is false.
bool FileSystem::Folder::readEntries(std::vector<FolderEntry>* entries, FsError* error,
                                     ListingScope scope) {
  if (handle_ == -1) {
    report(error, ERROR_INVALID_HANDLE, "cannot list folder", path_);
    return false;
  }
  const bool foldersOnly = scope == ListingScope::FoldersOnly;
  // One query gives names, attributes, sizes and times; the short 8.3 names
  // are not asked for, and large fetches cut the round trips on big folders.
  WIN32_FIND_DATAW found;
  std::wstring pattern = win32::systemPath(joinPath(path_, "*"));
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return true;  // not even "." : an empty volume root
    report(error, err, "cannot list folder", path_);
    return false;
  }
  do {
    const wchar_t* n = found.cFileName;
    // Just the exact names "." and ".." are skipped, so ".dot" is kept. In this loop continue
    // jumps to the FindNextFileW condition, so the listing still moves on.
    if (n[0] == L'.' && (n[1] == L'\0' || (n[1] == L'.' && n[2] == L'\0'))) continue;
    if (foldersOnly && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    entries->push_back(win32::entryFromFindData(found));
  } while (FindNextFileW(find, &found));
  // The loop ends in the same way at the end of the folder and on an error, and only this code
  // tells them apart. It is read before FindClose can change it.
  DWORD err = GetLastError();
  FindClose(find);
  if (err != ERROR_NO_MORE_FILES) {
    report(error, err, "cannot list folder", path_);
    return false;
  }
  return true;
}

bool FileSystem::Folder::readEntryDetails(const std::string& name, ItemDetails* details,
                                          FsError* error) const {
  if (handle_ == -1) {
    report(error, ERROR_INVALID_HANDLE, "cannot read the details of", joinPath(path_, name));
    return false;
  }
  return ReadDetailsByPath(joinPath(path_, name), details, error);
}

}  // namespace platform
