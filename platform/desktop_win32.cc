#include "platform/desktop.h"

#include <windows.h>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/wide_text_win32.h"

namespace platform {

bool IsExistingFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win32::SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string HostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return {};
  return win32::Narrow(std::wstring_view(name, size));
}

// The settings file always lies beside the executable on Windows.
std::string SettingsFolderFor(const std::string& executableFolder, const std::string&) {
  return executableFolder;
}

std::string SettingsFolder(const std::string& fileName) {
  return SettingsFolderFor(ExecutableFolder(), fileName);
}

std::optional<std::string> OpenInTextEditor(const std::string& file) {
  return StartDetached("notepad.exe", {file});
}

void ReturnFreedMemory() { HeapCompact(GetProcessHeap(), 0); }

}  // namespace platform
