/*
 * Holds page names, the page folder and links against exact expected text, using folder names with
 * quotes, separators, broken UTF-8, device names and too many bytes. The digits of a tag are not
 * spelled out: the tests pin its place, length and alphabet, then ask for the same name again and
 * compare. Colliding folders get a test of their own, with all of them in one call, because
 * whether a kept name needs a tag depends on the rest of the list.
 */
#include "job/subtree_page_names.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/ascii_case.h"
#include "platform/paths.h"

namespace {

TEST(SubtreePageNamesTest, NamesEveryFileSystemTakesAndTheSameEachRun) {
  struct Case {
    std::string folder;
    std::string page;  // "*" stands for the tag made from the folder name
  };
  // In "trailing. " the space ends the name and becomes "_", while the "." before it is no longer
  // at the edge and stays. The last two rows fill the 100 bytes: 150 letters are cut, and a
  // three-byte character that would reach 103 is dropped whole rather than split.
  const std::vector<Case> cases = {
      {"photos", "photos.html"},
      {"Music (2019), best+rest", "Music (2019), best+rest.html"},
      {"照片 2024", "照片 2024.html"},
      {"a#b%c", "a_b_c*.html"},
      {"say \"hi\" 'there'", "say _hi_ _there_*.html"},
      {"a<b>c:d|e?f*g\\h", "a_b_c_d_e_f_g_h*.html"},
      {"bad\xFF\xFEutf8", "bad__utf8*.html"},
      {"tab\there\x7F", "tab_here_*.html"},
      {".hidden", "_hidden*.html"},
      {"trailing. ", "trailing._*.html"},
      {"CON", "CON*.html"},
      {"nul.txt", "nul.txt*.html"},
      {"Com1 ", "Com1_*.html"},
      {"LPT\xC2\xB9", "LPT\xC2\xB9*.html"},
      {"console", "console.html"},
      {"right\xE2\x80\xAEleft", "right_left*.html"},
      {std::string(150, 'x'), std::string(100, 'x') + "*.html"},
      {std::string(60, 'x') + std::string(40, 'x') + "\xE7\x85\xA7", std::string(100, 'x') + "*.html"},
  };
  std::vector<std::string> folders;
  for (const Case& c : cases) folders.push_back(c.folder);
  const std::vector<std::string> pages = subtreePageFileNames(folders);
  ASSERT_EQ(pages.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].folder);
    const std::string& page = pages[i];
    const std::size_t star = cases[i].page.find('*');
    if (star == std::string::npos) {
      EXPECT_EQ(page, cases[i].page);
    } else {
      // The name kept, a "-" and eight hex digits, then the ending.
      ASSERT_EQ(page.size(), cases[i].page.size() - 1 + 9) << page;
      EXPECT_EQ(page.substr(0, star), cases[i].page.substr(0, star));
      EXPECT_EQ(page[star], '-');
      // The search starts behind the "-" and must stop at the "." of the ending. For "a_b_c" star
      // is 5, so the digits fill 6 to 13 and the stop is at 14.
      EXPECT_EQ(page.find_first_not_of("0123456789abcdef", star + 1), star + 9) << page;
      EXPECT_EQ(page.substr(star + 9), cases[i].page.substr(star + 1));
    }
    // The longest name here has 100 bytes of text, 9 of tag and 5 of ending, 114 in all.
    EXPECT_LE(page.size(), 120u);
    // The same folder gets the same page, whatever its neighbours.
    EXPECT_EQ(subtreePageFileNames({cases[i].folder}).front(), page);
  }
}

TEST(SubtreePageNamesTest, FoldersThatWouldShareAPageGetTheirOwn) {
  // Alike but for letter case (one file on Windows and macOS), or alike
  // once made safe.
  const std::vector<std::string> folders = {"Photos",           "photos", "a#b", "a%b", "a_b", "\xC3\x89t\xC3\xA9",
                                            "\xC3\xA9t\xC3\xA9"};
  const std::vector<std::string> pages = subtreePageFileNames(folders);
  std::set<std::string> folded;
  // In lower case "Photos.html" and "photos.html" would be one entry, leaving the set smaller than
  // the list.
  for (const std::string& page : pages) folded.insert(asciiLower(page));
  EXPECT_TRUE(pages[5].starts_with("\xC3\x89t\xC3\xA9-"));
  EXPECT_TRUE(pages[6].starts_with("\xC3\xA9t\xC3\xA9-"));
  EXPECT_EQ(folded.size(), folders.size());
  // "a#b" and "a%b" also turn into "a_b", but changed names are not counted as uses of it, so the
  // folder really named "a_b" needs no tag.
  EXPECT_EQ(pages[4], "a_b.html");
  EXPECT_TRUE(pages[0].starts_with("Photos-"));
  EXPECT_NE(pages[0], "Photos.html");
}

TEST(SubtreePageNamesTest, FolderBesideThePageAndLinksBetweenThem) {
  // The folder is joined to the page's own folder with the platform's separator.
  const auto beside = [](const char* name) { return platform::joinPath("/srv/out", name); };
  EXPECT_EQ(subtreePageFolder("/srv/out/snap.html"), beside("snap.d"));
  EXPECT_EQ(subtreePageFolder("/srv/out/Snap.HTM"), beside("Snap.d"));
  EXPECT_EQ(subtreePageFolder("/srv/out/snap"), beside("snap.d"));
  // An ending is cut only when something stands before it, so this name stays whole.
  EXPECT_EQ(subtreePageFolder("/srv/out/.html"), beside(".html.d"));
  EXPECT_EQ(relativeLink({"snap.d", "say _hi_ 照片.html"}), "snap.d/say%20_hi_%20%E7%85%A7%E7%89%87.html");
  EXPECT_EQ(relativeLink({"..", "a#b%c?.html"}), "../a%23b%25c%3F.html");
}

}  // namespace
