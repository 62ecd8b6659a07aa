#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace platform {

namespace {

HANDLE standardError() { return GetStdHandle(STD_ERROR_HANDLE); }

bool handleMissing(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// The program is a GUI-subsystem one: started from Explorer or a scheduled
// task it opens no console. Started from a console, it attaches to that
// console, so Ctrl+C and a closed console window reach it, and takes it for
// the streams its parent did not redirect, so its messages reach the
// terminal.
void attachToParentConsole() {
  const bool inputMissing = handleMissing(STD_INPUT_HANDLE);
  const bool outputMissing = handleMissing(STD_OUTPUT_HANDLE);
  const bool errorMissing = handleMissing(STD_ERROR_HANDLE);
  if (GetConsoleWindow() != nullptr || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (inputMissing && std::freopen("CONIN$", "r", stdin)) {
    SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin))));
  }
  if (outputMissing && std::freopen("CONOUT$", "w", stdout)) {
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
  }
  if (errorMissing && std::freopen("CONOUT$", "w", stderr)) {
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
  }
}

}  // namespace

bool standardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(standardError(), &mode) != 0;
}

int standardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(standardError(), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void prepareConsoleOutput() {
  attachToParentConsole();
  // The program writes UTF-8; the console would read it in the OEM code page.
  SetConsoleOutputCP(CP_UTF8);
  // The progress line is redrawn with the terminal sequences "\r\033[K".
  DWORD mode = 0;
  if (GetConsoleMode(standardError(), &mode)) {
    SetConsoleMode(standardError(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

int terminalColumnsOf(char32_t codePoint) {
  // The system's character types: ideographs and full-width forms, and kana
  // that are not half-width, take two columns; so do the Hangul syllables,
  // which the types do not mark.
  if ((codePoint >= 0x1100 && codePoint <= 0x115F) || (codePoint >= 0xAC00 && codePoint <= 0xD7A3)) return 2;
  // Outside the BMP: the CJK ideograph planes.
  if (codePoint >= 0x10000) return codePoint >= 0x20000 && codePoint <= 0x3FFFD ? 2 : 1;
  wchar_t unit = static_cast<wchar_t>(codePoint);
  WORD type = 0;
  if (!GetStringTypeW(CT_CTYPE3, &unit, 1, &type)) return 1;
  if (type & (C3_FULLWIDTH | C3_IDEOGRAPH)) return 2;
  if ((type & (C3_HIRAGANA | C3_KATAKANA)) && !(type & C3_HALFWIDTH)) return 2;
  return 1;
}

}  // namespace platform
