#include "platform/process.h"

#include <windows.h>

#include "platform/fs.h"
#include "platform/wide_text_win32.h"

namespace platform {

std::string ExecutablePath() {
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
  std::string path = win32::Narrow(buffer);
  // The system may give the long form; the program shows paths without it.
  if (path.starts_with("\\\\?\\UNC\\")) return "\\\\" + path.substr(8);
  if (path.starts_with("\\\\?\\")) return path.substr(4);
  return path;
}

std::string ExecutableFolder() { return FolderPart(ExecutablePath()); }

std::vector<std::string> ProgramDataFileCandidates(const std::string& name) {
  // A Windows copy is always self-contained: its files lie beside it.
  return {JoinPath(ExecutableFolder(), name)};
}

// The program splits its own command line, and the parser's removal of
// matching quotes is part of that.
bool CommandLineValuesKeepQuotes() { return false; }

std::optional<std::string> WholeCommandLine() { return win32::Narrow(GetCommandLineW()); }

}  // namespace platform
