#include "platform/terminal.h"

#include <windows.h>

namespace platform {

namespace {

HANDLE standardError() { return GetStdHandle(STD_ERROR_HANDLE); }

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
