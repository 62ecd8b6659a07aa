#include "platform/desktop.h"

#include <shlobj.h>
#include <windows.h>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/wide_text_win32.h"

namespace platform {

bool windowSystemAvailable() {
  // A service's window station has no desktop the user sees.
  USEROBJECTFLAGS flags{};
  HWINSTA station = GetProcessWindowStation();
  if (station && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
      (flags.dwFlags & WSF_VISIBLE) == 0) {
    return false;
  }
  // Wine draws on an X display (or Wayland) of the host, which may be absent.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll && GetProcAddress(ntdll, "wine_get_version")) {
    for (const wchar_t* variable : {L"DISPLAY", L"WAYLAND_DISPLAY"}) {
      wchar_t value[8];
      if (GetEnvironmentVariableW(variable, value, 8) > 0) return true;
    }
    return false;
  }
  return true;
}

bool isExistingFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win32::systemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string hostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  // size goes in as the buffer's room with the terminator and comes back as the length without it.
  if (!GetComputerNameW(name, &size)) return {};
  return win32::narrow(std::wstring_view(name, size));
}

namespace {

// A file can be made in the folder (and is removed again at once).
bool folderIsWritable(const std::string& folder) {
  std::wstring probe = win32::systemPath(joinPath(folder, "lumenfold-write-check.tmp"));
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool fileIsWritable(const std::string& file) {
  HANDLE handle = CreateFileW(win32::systemPath(file).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

// The user's roaming application data folder (%APPDATA%).
std::string roamingDataFolder() {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path))) folder = win32::narrow(path);
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

// A Windows copy is portable: the settings lie beside the program, unless
// it cannot write there (installed under Program Files), when they go to
// the user's %APPDATA%\Lumenfold.
std::string settingsFolderFor(const std::string& executableFolder, const std::string& fileName) {
  if (!executableFolder.empty()) {
    const std::string besideProgram = joinPath(executableFolder, fileName);
    if (isExistingFile(besideProgram) ? fileIsWritable(besideProgram) : folderIsWritable(executableFolder)) {
      return executableFolder;
    }
  }
  std::string appData = roamingDataFolder();
  return appData.empty() ? std::string() : joinPath(appData, "Lumenfold");
}

std::string settingsFolder(const std::string& fileName) {
  return settingsFolderFor(executableFolder(), fileName);
}

TextEditor textEditor() { return TextEditor::Notepad; }

Status openInTextEditor(const std::string& file) { return startDetached("notepad.exe", {file}); }

void returnFreedMemory() { HeapCompact(GetProcessHeap(), 0); }

}  // namespace platform
