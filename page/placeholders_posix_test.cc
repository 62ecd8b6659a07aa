// Placeholder values with POSIX paths for the root and the link root.
#include "page/placeholders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Returns the values as a map so that the tests can look them up by marker. Indexing a marker that
// is absent yields an empty string, so a check against "" passes for a missing marker too.
std::map<std::string, std::string> placeholderValues(const PageSettings& s, const std::string& rootFolder) {
  // The two large numbers differ, so the [TOT SIZE] check below also proves that the first of them
  // is the one shown.
  SnapshotTotals totals{3, 5, 1234567890123, 1234567892992, 0};
  PlaceholderValues v =
      pagePlaceholders(s, rootFolder, totals, {1589457600, 1589457600}, {"Lumenfold", "2.13", "https://example.org/"});
  return {v.begin(), v.end()};
}

TEST(PlaceholdersTest, LinkRootTable) {
  struct Case {
    bool linkFiles;
    std::string linkRoot, expectedRoot, expectedProtocol;
  };
  const std::vector<Case> cases = {
      {false, "/srv/files/", "", ""},
      {true, "C:\\Files\\", "C:/Files/", "file://"},
      {true, "d:/", "d:/", "file://"},
      {true, "https://x.org/a\\b/", "https://x.org/a\\\\b/", ""},
      // Outside the Windows forms "\\" is a name character here.
      {true, "/srv/a\\b/", "/srv/a\\\\b/", "file://"},
      {true, "\\\\server\\share\\", "//server/share/", ""},
      {true, "/srv/files/", "/srv/files/", "file://"},
      {true, "//server/share/", "//server/share/", ""},
      {true, "files/", "files/", ""},
      {true, "", "", ""},
      {true, "/a \"b\"/</script>/", "/a \\\"b\\\"/\\u003C/script\\u003E/", "file://"},
  };
  for (const Case& c : cases) {
    PageSettings s;
    s.linkFiles = c.linkFiles;
    s.linkRoot = c.linkRoot;
    auto v = placeholderValues(s, "/data");
    SCOPED_TRACE(c.linkRoot);
    EXPECT_EQ(v["[LINK FILES]"], c.linkFiles ? "true" : "false");
    EXPECT_EQ(v["[LINK ROOT]"], c.expectedRoot);
    EXPECT_EQ(v["[LINK PROTOCOL]"], c.expectedProtocol);
    EXPECT_EQ(v["[SOURCE ROOT]"], "/data");
  }
}

TEST(PlaceholdersTest, ValuesAreEscapedForWhereTheyStand) {
  PageSettings s;
  s.title = "快照 <i>A & B</i> \"q\" 'a'";
  // Each special character is in the input once or twice: & and the quotes become entities, *
  // becomes &#42; and the final backslash is doubled.
  auto v = placeholderValues(s, "/home/a&b/\"x\"*\\");
  // The source root is cleaned exactly like the records' folder paths.
  EXPECT_EQ(v["[SOURCE ROOT]"], "/home/a&amp;b/&quot;x&quot;&#42;\\\\");
  EXPECT_EQ(v["[TITLE]"], "快照 &lt;i&gt;A &amp; B&lt;/i&gt; &quot;q&quot; &#39;a&#39;");
  EXPECT_EQ(v["[NUM DIRS]"], "3");
  EXPECT_EQ(v["[NUM FILES]"], "5");
  EXPECT_EQ(v["[TOT SIZE]"], "1234567890123");
  EXPECT_EQ(v["[APP NAME]"], "Lumenfold");
  EXPECT_EQ(v["[APP VER]"], "2.13");
  EXPECT_EQ(v["[APP LINK]"], "https://example.org/");
  // The formatted time and date need only be there; the stamp is compared exactly with the number
  // passed in.
  EXPECT_FALSE(v["[GEN TIME]"].empty());
  EXPECT_FALSE(v["[GEN DATE]"].empty());
  EXPECT_EQ(v["[GEN STAMP]"], "1589457600");
}

}  // namespace
