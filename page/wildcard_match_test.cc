/*
 * Runs the wildcard matcher over one table of patterns and texts, with and without regard to case.
 */
#include <gtest/gtest.h>

#include "page/wildcard_match.h"

namespace {

TEST(WildcardMatchTest, Table) {
  struct Case {
    std::string wildcard, text;
    bool caseSensitive, match;
  };
  // A pattern has to cover the whole text, so "?:" does not match a drive with a backslash after
  // it. "中" is three bytes but one character, hence one "?". Folding maps one character to one, so
  // "ß" never equals "SS".
  const std::vector<Case> cases = {
      {"?:", "C:", false, true},
      {"?:", "C:\\", false, false},
      {"?:", ":", false, false},
      {"?:*", "d:", false, true},
      {"?:*", "D:\\Archive", false, true},
      {"?:*", "http://x", false, false},
      {"?:/*", "C:/Files/", false, true},
      {"?:/*", "d:/", false, true},
      {"?:/*", "C:", false, false},
      {"?:/*", "//server/share/", false, false},
      {"?:/*", "files/", false, false},
      {"?:/*", "https://x.org/", false, false},
      {"?:", "中:", false, true},
      {"a*b*c", "aXXbYYc", false, true},
      {"a*b*c", "aXXbYY", false, false},
      {"*", "", false, true},
      {"?", "", false, false},
      {"ABC", "abc", false, true},
      {"ABC", "abc", true, false},
      {"straße", "STRASSE", false, false},
      {"Ä*", "äpfel", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isWildcardMatch(c.wildcard, c.text, c.caseSensitive), c.match)
        << c.wildcard << " / " << c.text;
  }
}

}  // namespace
