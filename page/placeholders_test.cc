/*
 * Checks how a template is filled from marker and value pairs. The text is split at its first [DIR
 * DATA] into a head and a tail, and both parts get their markers replaced in a single pass. The
 * language test goes the whole way, from the page settings through the values to the filled
 * marker.
 */
#include "page/placeholders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(PlaceholdersTest, OnePassNeverReplacesInsertedText) {
  // The title's value holds markers, its own included, so a second pass over inserted text would
  // change the result.
  PlaceholderValues values = {{"[TITLE]", "[DIR DATA] [NUM DIRS] [TITLE]"}, {"[NUM DIRS]", "2"}};
  FilledTemplate f = fillTemplate("<t>[TITLE]</t>[NUM DIRS][x][DIR DATA]tail [TITLE] [DIR DATA][", values);
  EXPECT_TRUE(f.hasDirData);
  EXPECT_EQ(f.head, "<t>[DIR DATA] [NUM DIRS] [TITLE]</t>2[x]");
  // A later "[DIR DATA]" stays as it is.
  EXPECT_EQ(f.tail, "tail [DIR DATA] [NUM DIRS] [TITLE] [DIR DATA][");

  // The [DIR DATA] that the title brings in does not split the text, and [title] stays because
  // markers are matched with case.
  FilledTemplate none = fillTemplate("no marker [TITLE] [title]", values);
  EXPECT_FALSE(none.hasDirData);
  EXPECT_EQ(none.head, "no marker [DIR DATA] [NUM DIRS] [TITLE] [title]");
}

// The page's language, fixed at generation or left to the viewer, in the
// template's language marker.
TEST(PlaceholdersTest, PageLanguageFillsItsMarker) {
  const std::string marker = "<meta name=\"lumenfold-language\" content=\"[PAGE LANG]\">";
  for (const auto& [language, content] : std::vector<std::pair<PageLanguage, std::string>>{
           {PageLanguage::Chinese, "zh"}, {PageLanguage::English, "en"}, {PageLanguage::ViewerChooses, ""}}) {
    PageSettings settings;
    settings.language = language;
    const PlaceholderValues values = pagePlaceholders(settings, "/r", {}, {0, 0}, {"Lumenfold", "1.0", ""});
    EXPECT_EQ(fillTemplate(marker, values).head, "<meta name=\"lumenfold-language\" content=\"" + content + "\">");
  }
  EXPECT_EQ(pageLanguageOfCode("zh"), PageLanguage::Chinese);
  EXPECT_EQ(pageLanguageOfCode("en"), PageLanguage::English);
  // Codes must match exactly: neither another case nor a longer code such as zh_CN is accepted.
  for (const char* other : {"", "ZH", "zh_CN", "fr"}) EXPECT_EQ(pageLanguageOfCode(other), PageLanguage::ViewerChooses);
}

}  // namespace
