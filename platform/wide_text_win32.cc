/*
 * Wraps the UTF-8 and UTF-16 conversions for wchar_t strings and builds long-form paths and error
 * texts on top of them.
 */
#include "platform/wide_text_win32.h"

#include <windows.h>

#include "platform/utf16_text.h"

namespace platform::win32 {

std::wstring widen(std::string_view text) {
  std::u16string utf16;
  appendUtf16(text, &utf16);
  // Copying unit by unit is enough because wchar_t holds 16 bits on Windows.
  return std::wstring(utf16.begin(), utf16.end());
}

std::string narrow(std::wstring_view text) {
  std::string utf8;
  appendUtf8(std::u16string(text.begin(), text.end()), &utf8);
  return utf8;
}

std::wstring systemPath(std::string_view path) {
  std::string normal(path);
  for (char& c : normal) {
    if (c == '/') c = '\\';
  }
  // The backslash is required: "C:a" is relative to the current folder of drive C and must not get
  // the prefix.
  bool drive = normal.size() >= 3 && normal[1] == ':' && normal[2] == '\\';
  // A "?" or "." in third place marks a path that already has a "\\?\" or "\\.\" prefix.
  bool network = normal.size() > 2 && normal.starts_with("\\\\") && normal[2] != '?' && normal[2] != '.';
  if (drive) return L"\\\\?\\" + widen(normal);
  if (network) return L"\\\\?\\UNC\\" + widen(std::string_view(normal).substr(2));
  return widen(normal);
}

std::string errorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own memory in buffer, hence the cast
  // and the LocalFree below.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) {
    text = narrow(std::wstring_view(buffer, length));
    LocalFree(buffer);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  // Covers a code the system has no text for, and a text that was stripped to nothing.
  if (text.empty()) text = "system error " + std::to_string(error);
  return text;
}

}  // namespace platform::win32
