/*
 * Checks the decoding on byte strings in memory, then the reading on real files in a temporary
 * directory. The expected texts are UTF-8 whatever the input's encoding, and none keeps its
 * byte-order mark.
 */
#include "page/template_text.h"

#include <gtest/gtest.h>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

TEST(TemplateTextTest, ByteOrderMarkDecidesTheEncoding) {
  struct Case {
    std::string name, bytes, text;
  };
  // The s suffix keeps embedded zero bytes, and literals are split after a mark so that a
  // following "a" is not taken as another hex digit. In the invalid UTF-8 case FF and C3 each give
  // one U+FFFD, and the "(" after C3 survives.
  const std::vector<Case> cases = {
      {"plain", "a[DIR DATA]中", "a[DIR DATA]中"},
      {"utf-8 bom", "\xEF\xBB\xBF" "a中", "a中"},
      {"invalid utf-8", "a\xFF\xC3(b", "a\uFFFD\uFFFD(b"},
      {"utf-16le", "\xFF\xFE" "a\0\x2D\x4E\x3D\xD8\x00\xDE"s, "a中😀"},
      {"utf-16be", "\xFE\xFF" "\0a\x4E\x2D\xD8\x3D\xDE\x00"s, "a中😀"},
      {"utf-16 lone surrogate", "\xFF\xFE" "\x00\xD8" "a\0"s, "\uFFFDa"},
      {"utf-32le", "\xFF\xFE\0\0" "a\0\0\0\x00\xF6\x01\0"s, "a😀"},
      {"utf-32be", "\0\0\xFE\xFF" "\0\0\0a\0\x01\xF6\x00"s, "a😀"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeTemplateBytes(c.bytes), c.text) << c.name;
  }
}

TEST(TemplateTextTest, ReadsFilesAndReportsFailures) {
  test_support::TempDir dir;
  test_support::writeFileContent(dir / "t.html", "\xEF\xBB\xBF<p>[TITLE]</p>");
  platform::Result<std::string> read = readTemplateText(dir / "t.html");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, "<p>[TITLE]</p>");
  platform::Result<std::string> missing = readTemplateText(dir / "missing.html");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("missing.html"), std::string::npos);
  // A directory exists but has no text to give, so it must fail too, whether at opening or at the
  // first read.
  EXPECT_FALSE(readTemplateText(dir.path()).ok());
}

}  // namespace
