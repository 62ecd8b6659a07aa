#include "platform/wildcard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(WildcardTest, TheRulesOfTheLanguage) {
  struct Case {
    std::string pattern, text;
    bool ignoreCase, match;
  };
  const std::vector<Case> cases = {
      // The drive and link-root forms.
      {"?:", "C:", true, true},
      {"?:", "C:\\", true, false},
      {"?:", ":", true, false},
      {"?:*", "D:\\Archive", true, true},
      {"?:*", "http://x", true, false},
      {"?:/*", "C:/Files/", true, true},
      {"?:/*", "d:/", true, true},
      {"?:/*", "C:", true, false},
      {"?:/*", "//server/share/", true, false},
      {"?:", "中:", true, true},
      // Stars anywhere, "/" taken like any character, the whole text.
      {"a*b*c", "aXXbYYc", false, true},
      {"a*b*c", "aXXbYY", false, false},
      {"a*b*c", "abc", false, true},
      {"a*bc", "abcbc", false, true},
      {"a*a", "a", false, false},
      {"*.tmp", "x.tmp.tmp", false, true},
      {"*.tmp", "x.tmpx", false, false},
      {"src/*/gen", "src/a/b/gen", false, true},
      {"*", "", false, true},
      {"**", "x", false, true},
      {"?", "", false, false},
      {"?*?", "é", false, false},
      {"?*?", "éé", false, true},
      {"*?x?*", "abxcd", false, true},
      {"*a?c*", "xxabxaxc", false, true},
      {"*a?c*", "xxabxaxd", false, false},
      // Characters, not bytes; invalid sequences are characters of their own.
      {"caf?", "café", false, true},
      {"\xff?",
       "\xff"
       "a",
       false, true},
      {"*\xff*",
       "a\xfe"
       "b",
       false, false},
      {"?", "\xff", false, true},
      // Case.
      {"ABC", "abc", true, true},
      {"ABC", "abc", false, false},
      {"straße", "STRASSE", true, false},
      {"Ä*", "äpfel", true, true},
      // Only "*" and "?" are special.
      {"[ab]", "a", false, false},
      {"[ab]", "[ab]", false, true},
      {"a\\*", "a\\xyz", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcardMatch(c.pattern, c.text, c.ignoreCase), c.match) << c.pattern << " / " << c.text;
  }
}

// The plain recursive definition, for short texts only.
bool reference(std::u32string_view p, std::u32string_view t) {
  if (p.empty()) return t.empty();
  if (p[0] == U'*') return reference(p.substr(1), t) || (!t.empty() && reference(p, t.substr(1)));
  return !t.empty() && (p[0] == U'?' || p[0] == t[0]) && reference(p.substr(1), t.substr(1));
}

TEST(WildcardTest, AgreesWithTheDefinitionOnRandomCases) {
  std::mt19937 random(7);
  const std::u32string alphabet = U"ab?*";
  auto utf8 = [](const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out.push_back(static_cast<char>(c));
    return out;
  };
  for (int round = 0; round < 20000; ++round) {
    std::u32string p, t;
    for (int i = std::uniform_int_distribution<int>(0, 8)(random); i > 0; --i) p += alphabet[random() % 4];
    for (int i = std::uniform_int_distribution<int>(0, 10)(random); i > 0; --i) t += alphabet[random() % 2];
    ASSERT_EQ(WildcardPattern(utf8(p)).matches(utf8(t)), reference(p, t)) << utf8(p) << " / " << utf8(t);
  }
  // A part between stars longer than one word of the bit-parallel scan.
  const std::string part(100, 'a');
  EXPECT_TRUE(WildcardPattern("*" + part + "b*").matches(std::string(300, 'a') + "b"));
  EXPECT_FALSE(WildcardPattern("*" + part + "b*").matches(std::string(300, 'a') + "c"));
  EXPECT_TRUE(WildcardPattern("*" + part + "?" + part + "*").matches(std::string(250, 'a')));
}

// Patterns that make a backtracking matcher take time exponential in the
// stars, or the text's length times the pattern's, take one pass here: with
// a million characters any backtracking would not end within the test's run.
TEST(WildcardTest, NoBacktracking) {
  const std::string text(1000000, 'a');
  const std::string longPart = "*" + std::string(1000, 'a') + "b*";
  for (const std::string& pattern :
       std::vector<std::string>{"a*a*a*a*a*a*b", "*a*a*a*a*a*a*a*b*", "*?a?a?a?a?b", "n*n*n*q", longPart}) {
    EXPECT_FALSE(WildcardPattern(pattern).matches(text)) << pattern.substr(0, 20);
  }
  EXPECT_TRUE(WildcardPattern("a*a*a*a*a*a*a").matches(text));
}

}  // namespace
}  // namespace platform
