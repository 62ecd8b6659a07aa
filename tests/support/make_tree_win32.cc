/*
 * The same tree helpers on the Windows API. makeTree turns its paths to backslashes before they
 * are split, and each path goes through systemPath on its way to a wide-character call. Failed
 * calls end in fail(), which throws with the system's error text, except in readFileContent, which
 * gives an empty text for a file it cannot open.
 */
#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "platform/wide_text_win32.h"
#include "tests/support/make_tree.h"

using platform::win32::errorText;
using platform::win32::narrow;
using platform::win32::systemPath;

namespace test_support {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + errorText(GetLastError()));
}

// makeFolders and makeTree look for backslashes only, so a forward slash left in place would hide
// a folder level from them.
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void makeFolders(const std::string& path) {
  // Past the drive ("C:\") or the share ("\\server\share\"), one folder at a time.
  std::size_t start = path.starts_with("\\\\") ? path.find('\\', path.find('\\', 2) + 1) : 3;
  // Outermost first, as each folder needs its parent: "C:\a\b" makes "C:\a", then "C:\a\b". The
  // round that finds no further backslash takes the whole path and ends the loop.
  for (std::size_t slash = path.find('\\', start);; slash = path.find('\\', slash + 1)) {
    std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
    if (!CreateDirectoryW(systemPath(prefix).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      fail("create folder", prefix);
    }
    if (slash == std::string::npos) return;
  }
}

// The disposition decides what becomes of an existing file: OPEN_ALWAYS keeps its content,
// CREATE_ALWAYS empties it. The caller closes the handle.
HANDLE OpenForWriting(const std::string& path, DWORD disposition) {
  HANDLE file = CreateFileW(systemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail("create", path);
  return file;
}

}  // namespace

void makeTree(const std::string& root, const std::vector<std::string>& items) {
  for (const auto& item : items) {
    std::string path = Native(root + "\\" + item);
    // The test looks at item because the slash at the end of path is a backslash by now.
    if (!item.empty() && item.back() == '/') {
      path.pop_back();
      makeFolders(path);
    } else {
      std::size_t slash = path.rfind('\\');
      // A backslash at index 2 is the one after the drive, as in "C:\x", where there is no folder
      // to make; "C:\a\x" has it at 4 and makes "C:\a".
      if (slash != std::string::npos && slash > 2) makeFolders(path.substr(0, slash));
      writeFile(path);
    }
  }
}

void writeFile(const std::string& path, std::int64_t size) {
  HANDLE file = OpenForWriting(path, OPEN_ALWAYS);
  LARGE_INTEGER end{};
  end.QuadPart = size;
  // SetEndOfFile cuts or extends the file at the file pointer, so the pointer has to be moved
  // first.
  bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  if (!ok) fail("resize", path);
}

void writeFileContent(const std::string& path, const std::string& content) {
  HANDLE file = OpenForWriting(path, CREATE_ALWAYS);
  DWORD written = 0;
  // Empty content needs no write, as CREATE_ALWAYS has already left an empty file. The length is
  // cast to 32 bits, so content of 4 GiB or more fails the comparison with written.
  bool ok = content.empty() ||
            (::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
             written == content.size());
  CloseHandle(file);
  if (!ok) fail("write", path);
}

std::string readFileContent(const std::string& path) {
  // Sharing for writing lets the file be read while another handle has it open for writing.
  HANDLE file = CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) content.append(buffer, n);
  CloseHandle(file);
  return content;
}

namespace {

void addAttributes(const std::string& path, DWORD attributes) {
  std::wstring wide = systemPath(path);
  DWORD old = GetFileAttributesW(wide.c_str());
  // The attributes already set are kept. FILE_ATTRIBUTE_NORMAL is valid only alone, so it is taken
  // out before others are added.
  if (old == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(wide.c_str(), (old & ~FILE_ATTRIBUTE_NORMAL) | attributes)) {
    fail("set the attributes of", path);
  }
}

}  // namespace

void makeHidden(const std::string& path) { addAttributes(path, FILE_ATTRIBUTE_HIDDEN); }

void makeHardLink(const std::string& existing, const std::string& linkPath) {
  // CreateHardLinkW takes the new name first, the reverse of this function's order.
  if (!CreateHardLinkW(systemPath(linkPath).c_str(), systemPath(existing).c_str(), nullptr)) fail("link", linkPath);
}

void makeSystemFile(const std::string& path) {
  writeFile(path);
  addAttributes(path, FILE_ATTRIBUTE_SYSTEM);
}

void setModifiedTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, and FILE_FLAG_OPEN_REPARSE_POINT opens
  // a link itself instead of its target.
  HANDLE item = CreateFileW(systemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (item == INVALID_HANDLE_VALUE) fail("open", path);
  // In the system's steps of 100 ns; a fraction, however small, stays one, so
  // that a time just past a whole second is not stored as that second.
  std::int64_t fraction = nanoseconds / 100;
  if (nanoseconds > 0 && fraction == 0) fraction = 1;
  // FILETIME counts from 1601 and Unix time from 1970; the constant is the distance in steps of
  // 100 ns. One second and 250 ns adds 10,000,002 steps to it.
  std::int64_t steps = seconds * 10'000'000 + fraction + 116'444'736'000'000'000;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(steps & 0xFFFFFFFF);
  time.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(steps) >> 32);
  // The null leaves the creation time as it is; access and last-write time both change.
  bool ok = SetFileTime(item, nullptr, &time, &time);
  CloseHandle(item);
  if (!ok) fail("set the time of", path);
}

std::vector<std::string> listInFileSystemOrder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((systemPath(folder) + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) fail("list", folder);
  // FindFirstFileW has already delivered the first item, so it is handled before the next one is
  // asked for.
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

}  // namespace test_support
