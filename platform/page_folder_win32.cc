/*
 * Makes, lists and tidies a page folder through Win32 calls, with paths widened on the way in and
 * found names narrowed on the way out. Each function works from the path alone and keeps no handle
 * between calls.
 */
#include "platform/page_folder.h"

#include <windows.h>

#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "platform/wide_text_win32.h"

namespace platform {

namespace {

Failed<std::string> failure(const std::string& path, DWORD error) {
  return failed(path + ": " + win32::errorText(error));
}

}  // namespace

// Windows folders carry no owner the program could compare; a junction or a
// folder link in the path is refused as a link is on POSIX.
Status makePageFolder(const std::string& path) {
  const std::wstring wide = win32::systemPath(path);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return {};
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) return failure(path, error);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failure(path, GetLastError());
  // A junction has the directory bit too, so the reparse bit must be tested as well.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return failure(path, ERROR_DIRECTORY);
  }
  return {};
}

Result<std::vector<std::string>> filesEndingWith(const std::string& folder, const std::string& ending) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = win32::systemPath(joinPath(folder, "*"));
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Nothing matching the pattern counts as an empty list, not a failure.
    if (error == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
    return failure(folder, error);
  }
  std::vector<std::string> names;
  do {
    const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    // In a do-while loop, continue goes to the condition, so FindNextFileW still moves on to the
    // next entry.
    if ((found.dwFileAttributes & skipped) != 0) continue;
    const std::string name = win32::narrow(found.cFileName);
    if (name.size() > ending.size() && endsWithIgnoringAsciiCase(name, ending)) names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool removeFileOf(const std::string& folder, const std::string& name) {
  return DeleteFileW(win32::systemPath(joinPath(folder, name)).c_str()) != 0;
}

// RemoveDirectoryW itself refuses a folder with items in it, so no check for emptiness is needed
// first.
void removeFolderIfEmpty(const std::string& path) { RemoveDirectoryW(win32::systemPath(path).c_str()); }

}  // namespace platform
