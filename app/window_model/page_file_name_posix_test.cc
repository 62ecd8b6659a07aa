/*
 * Checks on POSIX paths how a root folder becomes the save dialog's file name and start folder,
 * and how a chosen name gets its extension. One table drives both root functions, so each root is
 * tested for the pair of answers it gives.
 */
#include "app/window_model/page_file_name.h"

#include <gtest/gtest.h>

namespace {

// name becomes the last part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct NameCase {
  const char* name;
  const char* root;
  const char* fileName;
  const char* startFolder;
};

class PageFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PageFileNameTest, FollowsTheRootFolder) {
  const NameCase& c = GetParam();
  EXPECT_EQ(defaultPageFileName(c.root), c.fileName) << c.root;
  EXPECT_EQ(saveDialogStartFolder(c.root), c.startFolder) << c.root;
}

INSTANTIATE_TEST_SUITE_P(
    Roots, PageFileNameTest,
    ::testing::Values(NameCase{"Folder", "/data/Photos", "Photos.html", "/data"},
                      NameCase{"TrailingSlash", "/data/Photos/", "Photos.html", "/data"},
                      NameCase{"TopLevel", "/Photos", "Photos.html", "/"},
                      NameCase{"Root", "/", "root.html", ""},
                      NameCase{"AlreadyHtml", "/srv/site.html", "site.html", "/srv"},
                      NameCase{"HtmlAnyCase", "/srv/Site.HTML", "Site.HTML", "/srv"},
                      NameCase{"ForbiddenCharacters", "/srv/a:b*c?\"<d>|e\\f", "abcdef.html", "/srv"},
                      NameCase{"ControlCharacters", "/srv/line\nbreak\ttab", "linebreaktab.html", "/srv"},
                      NameCase{"OnlyForbidden", "/srv/???", "snapshot.html", "/srv"},
                      NameCase{"Chinese", "/srv/快照 2024", "快照 2024.html", "/srv"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WithHtmlExtension, AppendsUnlessPresentInAnyCase) {
  EXPECT_EQ(withHtmlExtension("/out/snap"), "/out/snap.html");
  // .htm is not taken for .html, so the full extension is added after it.
  EXPECT_EQ(withHtmlExtension("/out/snap.htm"), "/out/snap.htm.html");
  EXPECT_EQ(withHtmlExtension("/out/list.txt"), "/out/list.txt.html");
  EXPECT_EQ(withHtmlExtension("/out/snap.html"), "/out/snap.html");
  EXPECT_EQ(withHtmlExtension("/out/SNAP.Html"), "/out/SNAP.Html");
}

}  // namespace
