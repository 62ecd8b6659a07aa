#include "snapshot/exclude_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ExcludeRulesTest, NamePatternsMatchNamesAndPathPatternsMatchPathsBelowTheRoot) {
  const ExcludeRules rules({"*.tmp", "cache?", "Build", "photos/*/raw", "/docs"}, /*ignoreCase=*/false);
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
    EXPECT_EQ(rules.matchesName(c.text, false), c.name) << c.text;
    EXPECT_EQ(rules.matchesPath(c.text, false), c.path) << c.text;
  }
  EXPECT_TRUE(ExcludeRules().empty());
}

// What the scan asks, a folder's rules for each of its items, must agree
// with matching each item's whole path and name: the rules drop the
// patterns that cannot match in a folder, and most name patterns by a byte.
TEST(ExcludeRulesTest, AFoldersRulesAgreeWithMatchingTheWholePath) {
  const std::vector<std::string> patterns = {"*",       "?",     "a*",      "*b",        "a*b",      "x?y?z",
                                             ".git",    "*~",    "ab",      "src/*/gen", "tmp/*",    "a/b/c",
                                             "*/cache", "x*y/z", "p*/q*/r", "a/*",       "*a/b*",    "a/b",
                                             "src/gen", "?/b",   "a*/b/c*", "gen/",      "*/cache/", "/b"};
  const std::vector<std::string> folders = {"", "a/", "ab/", "src/", "src/x/", "src/x/y/", "tmp/", "tmp/t/", "xay/",
                                            "p1/", "p1/q2/", "a/b/", "za/", "x/"};
  const std::vector<std::string> names = {"a", "b", "ab", "aXb", "gen", "cache", "c", "cd", "z", "r",
                                          "x1y2z", ".git", "f~", "bz", "é", "t"};
  for (const std::string& pattern : patterns) {
    const ExcludeRules rules({pattern});
    for (const std::string& folder : folders) {
      const ExcludeRules::InFolder inFolder = rules.inFolder(folder);
      for (const std::string& name : names) {
        for (bool isFolder : {false, true}) {
          bool whole = rules.matchesName(name, isFolder) || rules.matchesPath(folder + name, isFolder);
          EXPECT_EQ(inFolder.matches(name, isFolder), whole) << pattern << " on " << folder << name << isFolder;
        }
      }
    }
  }
  // All at once, as a scan uses them.
  const ExcludeRules all(patterns);
  for (const std::string& folder : folders) {
    for (const std::string& name : names) {
      for (bool isFolder : {false, true}) {
        EXPECT_EQ(all.inFolder(folder).matches(name, isFolder),
                  all.matchesName(name, isFolder) || all.matchesPath(folder + name, isFolder))
            << folder << name << isFolder;
      }
    }
  }
}

TEST(ExcludeRulesTest, CaseCountsUnlessTheSystemIgnoresIt) {
  const std::vector<std::string> patterns = {"*.TMP", "Build", "Photos/*/RAW", "\xc3\x89t\xc3\xa9?"};
  struct Case {
    const char* folder;
    const char* name;
    bool exact;  // matched when case counts
  };
  const Case cases[] = {
      {"", "a.TMP", true},  {"", "a.tmp", false},       {"x/", "BUILD", false},
      {"", "Build", true},  {"photos/2020/", "raw", false}, {"Photos/2020/", "RAW", true},
      {"", "\xc3\xa9T\xc3\x89s", false},  // "éTÉs"
      {"", "\xc3\x89t\xc3\xa9s", true},   // "Étés"
      {"", "b\xff.Tmp", false},           // an invalid byte stays as it is
  };
  const ExcludeRules exact(patterns, false), folding(patterns, true);
  for (const Case& c : cases) {
    EXPECT_EQ(exact.inFolder(c.folder).matches(c.name, false), c.exact) << c.folder << c.name;
    EXPECT_TRUE(folding.inFolder(c.folder).matches(c.name, false)) << c.folder << c.name;
  }
  EXPECT_FALSE(folding.matchesName("a.tmpx", false));
  EXPECT_FALSE(folding.inFolder("photos/").matches("raw", false));
}

// A pattern ending in "/" matches folders only, as in ignore files; a
// pattern without "/" between its parts matches names at any depth.
TEST(ExcludeRulesTest, ATrailingSlashMatchesFoldersOnly) {
  const ExcludeRules rules({"node_modules/", "*.cache/", "build/out/", "/dist/", "*.log"}, false);
  struct Case {
    const char* folder;
    const char* name;
    bool asFile, asFolder;
  };
  const Case cases[] = {
      {"", "node_modules", false, true}, {"a/b/", "node_modules", false, true}, {"", "x.cache", false, true},
      {"build/", "out", false, true},    {"x/build/", "out", false, false},     {"", "dist", false, true},
      {"a/", "dist", false, false},      {"a/", "x.log", true, true},           {"", "node_modules.txt", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules.inFolder(c.folder).matches(c.name, false), c.asFile) << c.folder << c.name;
    EXPECT_EQ(rules.inFolder(c.folder).matches(c.name, true), c.asFolder) << c.folder << c.name;
  }
}

// The patterns that matched no item are named once each, as first given;
// one that matched through another pattern's item still counts as matched.
TEST(ExcludeRulesTest, PatternsThatMatchedNothingAreNamed) {
  const ExcludeRules rules({"*.tmp", "node_modules/", "*.tmp", "a/b", "never", "*.t?p", "gone/", "a/*"}, false);
  EXPECT_TRUE(rules.inFolder("").matches("x.tmp", false));
  EXPECT_TRUE(rules.inFolder("a/").matches("b", true));
  EXPECT_FALSE(rules.inFolder("").matches("gone", false));  // a file: the folder pattern does not match
  EXPECT_EQ(rules.unmatchedPatterns(), (std::vector<std::string>{"node_modules/", "never", "gone/"}));
}

TEST(ExcludeRulesTest, PatternsThatCouldNeverMatchAreRefused) {
  for (const char* bad : {"/", "//", "a//b", "./a", "a/..", "a/./b"}) {
    EXPECT_FALSE(ExcludeRules::checkPattern(bad)) << bad;
  }
  for (const char* good : {"a", "*", "a/b", "/a/", ".git", "..x"}) {
    EXPECT_TRUE(ExcludeRules::checkPattern(good)) << good;
  }
}

}  // namespace
