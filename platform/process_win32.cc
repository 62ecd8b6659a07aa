#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>

#include "platform/paths.h"
#include "platform/wide_text_win32.h"

namespace platform {

std::string executablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that does not fit is cut short without an error on older systems.
    if (n < buffer.size() - 1) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string path = win32::narrow(buffer);
  // The system may give the long form; the program shows paths without it.
  if (path.starts_with("\\\\?\\UNC\\")) return "\\\\" + path.substr(8);
  if (path.starts_with("\\\\?\\")) return path.substr(4);
  return path;
}

std::string executableFolder() { return folderPart(executablePath()); }

std::vector<std::string> programDataFileCandidates(const std::string& name) {
  // A Windows copy is always self-contained: its files lie beside it.
  return {joinPath(executableFolder(), name)};
}

// The program splits its own command line, and the parser's removal of
// matching quotes is part of that.
bool commandLineValuesKeepQuotes() { return false; }

bool slashWordsArePaths() { return false; }

std::optional<std::string> wholeCommandLine() { return win32::narrow(GetCommandLineW()); }

unsigned usableCores() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
  }
  return std::max(std::thread::hardware_concurrency(), 1u);
}

SystemConventions systemConventions() { return SystemConventions::Windows; }

}  // namespace platform
