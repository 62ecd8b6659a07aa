/*
 * Checks the escaped form of plain, control and malformed input.
 */
#include "app/common/printable_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableTextTest, ControlsAreEscapedAndInvalidBytesReplaced) {
  // The bytes C2 85 decode to one character, U+0085, so one code comes out; FF and FE are each
  // invalid and give one U+FFFD apiece.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain 中文 ü", "plain 中文 ü"},
      {"line\nbreak\r\ttab", "line\\x0Abreak\\x0D\\x09tab"},
      {"esc\x1b[31m", "esc\\x1B[31m"},
      {"del\x7f", "del\\x7F"},
      {"c1\xc2\x85", "c1\\x85"},  // NEL, a line break for some terminals
      {"bad\xff\xfe", "bad\uFFFD\uFFFD"},
      {"", ""},
  };
  for (const auto& [text, printable] : cases) EXPECT_EQ(printableText(text), printable) << text;
}

}  // namespace
