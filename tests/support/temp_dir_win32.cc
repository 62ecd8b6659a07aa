/*
 * Gives a test its own folder under the system's temporary path and removes it when the TempDir
 * goes. The constructor claims a name by creating the folder, and the destructor hands the path to
 * removeTree, which works depth first and ignores failures.
 */
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "platform/wide_text_win32.h"
#include "tests/support/temp_dir.h"

using platform::win32::narrow;
using platform::win32::systemPath;
using platform::win32::widen;

namespace test_support {

TempDir::TempDir() {
  wchar_t base[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, base) == 0) throw std::runtime_error("no temporary folder");
  static unsigned counter = 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // The process id separates test processes running side by side, and the counter the objects
    // within one: process 1234 starts with "lumenfold-test-1234-0". If creation fails, for
    // instance because an old folder has that name, the next number is tried.
    std::wstring candidate = std::wstring(base) + L"lumenfold-test-" + std::to_wstring(GetCurrentProcessId()) +
                             L"-" + std::to_wstring(counter++);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = narrow(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::operator/(std::string_view relative) const {
  std::string p = path_;
  p.push_back('\\');
  for (char c : relative) p.push_back(c == '/' ? '\\' : c);
  return p;
}

void removeTree(const std::string& path) {
  std::wstring wide = systemPath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // Read-only, hidden and system items can only be removed once they are plain.
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Taken from the attributes read before they were reset above.
  bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DeleteFileW(wide.c_str());
    return;
  }
  if (!link) {  // a junction goes as itself, never with what it leads to
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((wide + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      std::vector<std::string> names;
      do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(narrow(name));
      } while (FindNextFileW(find, &found));
      // The names are collected and the search closed first, since an open search handle can keep
      // the folder from being removed.
      FindClose(find);
      for (const auto& name : names) removeTree(path + "\\" + name);
    }
  }
  RemoveDirectoryW(wide.c_str());
}

}  // namespace test_support
