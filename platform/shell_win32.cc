#include "platform/shell.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/wide_text_win32.h"

namespace platform {

namespace {

// One argument quoted so that the usual splitting of a command line (the C
// runtime's and CommandLineToArgvW's) gives it back unchanged: backslashes
// count only before a quote, where they are doubled.
void appendQuoted(std::wstring& commandLine, const std::wstring& argument) {
  if (!commandLine.empty()) commandLine.push_back(L' ');
  // An empty argument needs the quoted form below: written bare, it would add nothing but a space
  // and be lost when the line is split.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    commandLine += argument;
    return;
  }
  commandLine.push_back(L'"');
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Doubling keeps the pending backslashes literal and the extra one escapes the quote: one
    // backslash before a quote becomes 1 * 2 + 1 = 3.
    if (c == L'"') backslashes = backslashes * 2 + 1;
    commandLine.append(backslashes, L'\\');
    backslashes = 0;
    commandLine.push_back(c);
  }
  commandLine.append(backslashes * 2, L'\\');
  commandLine.push_back(L'"');
}

}  // namespace

Status startDetached(const std::string& program, const std::vector<std::string>& arguments) {
  std::wstring commandLine;
  appendQuoted(commandLine, win32::widen(program));
  for (const std::string& argument : arguments) appendQuoted(commandLine, win32::widen(argument));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return failed("cannot start " + program + ": " + win32::errorText(GetLastError()));
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {};
}

Status openWithDefaultProgram(const std::string& target) {
  std::wstring wide = win32::widen(target);
  auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // Values up to 32 are errors: the shell's own from 26 on, else GetLastError codes.
  if (result > 32) return {};
  std::string reason;
  switch (result) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
      reason = "no program is set to open this kind of file";
      break;
    case SE_ERR_SHARE:
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
    case SE_ERR_DLLNOTFOUND:
      reason = "the program that opens it did not start";
      break;
    default:
      reason = win32::errorText(static_cast<unsigned long>(result));
  }
  return failed("cannot open " + target + ": " + reason);
}

Status showInFileManager(const std::string& file) {
  // Explorer selects the file named after /select, (one argument, quoted
  // as Explorer reads it).
  std::wstring arguments = L"/select,\"" + win32::widen(file) + L"\"";
  auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", L"explorer.exe", arguments.c_str(), nullptr, SW_SHOWNORMAL));
  if (result > 32) return {};
  return failed("cannot start explorer.exe: " + win32::errorText(static_cast<unsigned long>(result)));
}

}  // namespace platform
