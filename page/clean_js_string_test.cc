/*
 * Runs cleanJsString over a table of raw and expected texts, naming the input whenever a result
 * differs.
 */
#include "page/clean_js_string.h"

#include <gtest/gtest.h>

namespace {

TEST(CleanJsStringTest, EscapesEveryHostileCharacter) {
  struct Case {
    std::string name, cleaned;
  };
  // Text that is already escaped is escaped again, and invalid UTF-8 is replaced per broken
  // sequence: the stray bytes FF FE give two U+FFFD, the cut sequence E4 B8 just one.
  const std::vector<Case> cases = {
      {"plain name.txt", "plain name.txt"},
      {"a\\b", "a\\\\b"},
      {"x&y", "x&amp;y"},
      {"&amp;", "&amp;amp;"},
      {"<script>", "&lt;script&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"star*field", "star&#42;field"},
      {"it's", "it's"},
      {"line\nbreak\r", "line&#10;break&#13;"},
      {"tab\tend", "tab&#9;end"},
      {std::string("eot\x04", 4), "eot&#4;"},
      {"del\x7f", "del&#127;"},
      {"ls\u2028ps\u2029", "ls\\u2028ps\\u2029"},
      {"bad\xff\xfe", "bad\uFFFD\uFFFD"},
      {"cut\xe4\xb8", "cut\uFFFD"},
      {"中文 ü 😀", "中文 ü 😀"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cleanJsString(c.name), c.cleaned) << c.name;
  }
}

}  // namespace
