#include "platform/terminal.h"

#include <windows.h>

namespace platform {

namespace {

HANDLE StandardError() { return GetStdHandle(STD_ERROR_HANDLE); }

}  // namespace

bool standardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(StandardError(), &mode) != 0;
}

int standardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(StandardError(), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void prepareConsoleOutput() {
  // The program writes UTF-8; the console would read it in the OEM code page.
  SetConsoleOutputCP(CP_UTF8);
  // The progress line is redrawn with the terminal sequences "\r\033[K".
  DWORD mode = 0;
  if (GetConsoleMode(StandardError(), &mode)) {
    SetConsoleMode(StandardError(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

}  // namespace platform
