#include "snapshot/exclude_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ExcludeRulesTest, NamePatternsMatchNamesAndPathPatternsMatchPathsBelowTheRoot) {
  const ExcludeRules rules({"*.tmp", "cache?", "Build", "photos/*/raw", "/docs/"});
  struct Case {
    const char* text;
    bool name, path;
  };
  const Case cases[] = {
      {"a.tmp", true, false},   {".tmp", true, false},      {"a.tmp.x", false, false},
      {"cache1", true, false},  {"cacheé", true, false},    {"cache", false, false},
      {"build", false, false},  {"Build", true, false},     {"photos/2020/raw", false, true},
      {"photos/raw", false, false}, {"docs", false, true},  {"x/docs", false, false},
      {"photos/a/b/raw", false, true}, {"photos/raw/x", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules.matchesName(c.text), c.name) << c.text;
    EXPECT_EQ(rules.matchesPath(c.text), c.path) << c.text;
    // The same path given as its folder and its name.
    std::string_view text(c.text);
    std::size_t cut = text.rfind('/') == std::string_view::npos ? 0 : text.rfind('/') + 1;
    EXPECT_EQ(rules.matchesPath(text.substr(0, cut), text.substr(cut)), c.path) << c.text;
  }
  EXPECT_TRUE(ExcludeRules().empty());
}

TEST(ExcludeRulesTest, PatternsThatCouldNeverMatchAreRefused) {
  for (const char* bad : {"/", "//", "a//b", "./a", "a/..", "a/./b"}) {
    EXPECT_TRUE(ExcludeRules::patternProblem(bad)) << bad;
  }
  for (const char* good : {"a", "*", "a/b", "/a/", ".git", "..x"}) {
    EXPECT_FALSE(ExcludeRules::patternProblem(good)) << good;
  }
}

}  // namespace
