/*
 * Asks the terminal driver about standard error and ICU about the East Asian width of characters.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unicode/uchar.h>
#include <unistd.h>

namespace platform {

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

int standardErrorColumns() {
  winsize size{};
  // The call fails when standard error is not a terminal; an unknown width arrives as a ws_col of
  // 0.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void prepareConsoleOutput() {}

int terminalColumnsOf(char32_t codePoint) {
  auto width = u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

}  // namespace platform
