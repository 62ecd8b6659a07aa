#include "platform/desktop.h"

#include <windows.h>

#include "platform/process.h"
#include "platform/shell.h"
#include "platform/wide_text_win32.h"

namespace platform {

bool isExistingFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win32::systemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string hostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return {};
  return win32::narrow(std::wstring_view(name, size));
}

// The settings file always lies beside the executable on Windows.
std::string settingsFolderFor(const std::string& executableFolder, const std::string&) {
  return executableFolder;
}

std::string settingsFolder(const std::string& fileName) {
  return settingsFolderFor(executableFolder(), fileName);
}

TextEditor textEditor() { return TextEditor::Notepad; }

Status openInTextEditor(const std::string& file) { return startDetached("notepad.exe", {file}); }

void returnFreedMemory() { HeapCompact(GetProcessHeap(), 0); }

}  // namespace platform
