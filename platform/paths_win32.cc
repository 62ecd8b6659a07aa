#include "platform/paths.h"

#include <windows.h>

#include <algorithm>

#include "platform/wide_text_win32.h"

namespace platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the root at the start of a path: 3 for "C:\", 2 for "C:",
// the whole "\\server\share" of a network path, 1 for "\"; 0 for a relative path.
std::size_t rootLength(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // \\server\share, or the long forms \\?\C:\ and \\?\UNC\server\share.
    std::size_t start = 2;
    if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && isSeparator(path[3])) {
      std::string_view rest = path.substr(4);
      if (rest.size() >= 2 && rest[1] == ':') return 4 + (rest.size() >= 3 && isSeparator(rest[2]) ? 3 : 2);
      if (rest.size() >= 4 && (rest.substr(0, 3) == "UNC" || rest.substr(0, 3) == "unc") && isSeparator(rest[3])) {
        start = 8;
      } else {
        start = 4;
      }
    }
    std::size_t server = path.find_first_of("\\/", start);
    if (server == std::string_view::npos) return path.size();
    std::size_t share = path.find_first_of("\\/", server + 1);
    return share == std::string_view::npos ? path.size() : share;
  }
  return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

// The last separator past the root, or npos.
std::size_t lastSeparator(std::string_view path, std::size_t root) {
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos || slash < root ? std::string_view::npos : slash;
}

}  // namespace

std::string fullPath(std::string_view path) {
  std::wstring wide = win32::widen(path.empty() ? std::string_view(".") : path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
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
  std::size_t root = rootLength(result);
  folded.append(result, 0, root);
  for (std::size_t i = root; i < result.size(); ++i) {
    if (result[i] == '\\' && !folded.empty() && folded.back() == '\\') continue;
    folded.push_back(result[i]);
  }
  if (folded.size() > rootLength(folded) && folded.back() == '\\') folded.pop_back();
  return folded;
}

std::string folderPart(std::string_view path) {
  std::size_t root = rootLength(path);
  if (path.size() <= root) return {};  // the root itself, or nothing
  std::size_t slash = lastSeparator(path, root);
  // A child of the root ("C:\Data" gives "C:\"), or a bare name.
  if (slash == std::string_view::npos) return std::string(path.substr(0, root));
  return std::string(path.substr(0, std::max(slash, root)));
}

std::string lastComponent(std::string_view path) {
  std::size_t root = rootLength(path);
  if (path.size() <= root) return {};
  std::size_t slash = lastSeparator(path, root);
  return std::string(path.substr(slash == std::string_view::npos ? root : slash + 1));
}

std::string rootPart(std::string_view path) { return std::string(path.substr(0, rootLength(path))); }

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string joined;
  joined.reserve(folder.size() + 1 + name.size());
  joined.append(folder);
  if (joined.empty() || !isSeparator(joined.back())) joined.push_back('\\');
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
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool itemExists(const std::string& path) {
  return !path.empty() && GetFileAttributesW(win32::systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace platform
