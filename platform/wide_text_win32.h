#pragma once

// Text and path conversions shared by the Windows implementations: the
// program keeps every text as UTF-8, the system's wide functions take UTF-16.

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::wstring widen(std::string_view text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view text);

// The form of a path that the wide file functions accept at any length: an
// absolute path "C:\a" becomes "\\?\C:\a" and "\\server\share\a" becomes
// "\\?\UNC\server\share\a"; "/" counts as "\". A relative path, a device
// name and a path already in that form are passed on as they are.
std::wstring systemPath(std::string_view path);

// The system's text for an error code from GetLastError, without the line
// break it ends with.
std::string errorText(unsigned long error);

}  // namespace platform::win32
