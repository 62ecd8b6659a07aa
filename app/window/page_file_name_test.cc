/*
 * Checks how a page's default name and start folder follow from the root folder, and when .html is
 * appended to a chosen name.
 */
#include "app/window/page_file_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* root;
  const char* fileName;
  const char* startFolder;
};

class PageFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PageFileNameTest, FollowsTheRootFolder) {
  const NameCase& c = GetParam();
  EXPECT_EQ(DefaultPageFileName(c.root), c.fileName) << c.root;
  EXPECT_EQ(SaveDialogStartFolder(c.root), c.startFolder) << c.root;
}

INSTANTIATE_TEST_SUITE_P(
    Roots, PageFileNameTest,
    ::testing::Values(NameCase{"/data/Photos", "Photos.html", "/data"},
                      NameCase{"/data/Photos/", "Photos.html", "/data"},
                      NameCase{"/Photos", "Photos.html", "/"},
                      NameCase{"/", "root.html", ""},
                      NameCase{"/srv/site.html", "site.html", "/srv"},
                      NameCase{"/srv/Site.HTML", "Site.HTML", "/srv"},
                      NameCase{"/srv/a:b*c?\"<d>|e\\f", "abcdef.html", "/srv"},
                      NameCase{"/srv/line\nbreak\ttab", "linebreaktab.html", "/srv"},
                      NameCase{"/srv/???", "snapshot.html", "/srv"},
                      NameCase{"/srv/快照 2024", "快照 2024.html", "/srv"}));

// Only .html counts, in any case; another extension is kept and extended, so snap.htm becomes
// snap.htm.html.
TEST(WithHtmlExtension, AppendsUnlessPresentInAnyCase) {
  EXPECT_EQ(WithHtmlExtension("/out/snap"), "/out/snap.html");
  EXPECT_EQ(WithHtmlExtension("/out/snap.htm"), "/out/snap.htm.html");
  EXPECT_EQ(WithHtmlExtension("/out/list.txt"), "/out/list.txt.html");
  EXPECT_EQ(WithHtmlExtension("/out/snap.html"), "/out/snap.html");
  EXPECT_EQ(WithHtmlExtension("/out/SNAP.Html"), "/out/SNAP.Html");
}

}  // namespace
