#pragma once

namespace platform {

// Whether standard error is a terminal, and its width in columns (0 when
// it is not a terminal or the width is unknown).
bool standardErrorIsTerminal();
int standardErrorColumns();

// Takes the console of the program that started this one, where Windows
// gave it none, and makes it show the program's UTF-8 text and the terminal control
// sequences of the progress line. Terminals on POSIX do both already.
void prepareConsoleOutput();

// How many columns a terminal gives the character: 2 for wide and full-width
// characters (Chinese, Japanese, Korean), else 1.
int terminalColumnsOf(char32_t codePoint);

}  // namespace platform
