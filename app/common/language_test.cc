/*
 * Runs a table of locale names through languageOfLocale(), covering the separators that may follow
 * "zh", names that are too short and a longer code with the same start.
 */
#include "app/common/language.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

TEST(LanguageTest, EveryChineseLocaleAndNoOtherIsChinese) {
  struct Case {
    std::string_view locale;
    Language language;
  };
  const std::vector<Case> cases = {
      {"zh_CN.UTF-8", Language::Chinese}, {"zh_TW", Language::Chinese},
      {"zh", Language::Chinese},          {"zh-Hans-CN", Language::Chinese},
      {"zh.GB18030", Language::Chinese},  {"zh@pinyin", Language::Chinese},
      {"en_US.UTF-8", Language::English}, {"C", Language::English},
      {"C.UTF-8", Language::English},     {"", Language::English},
      {"z", Language::English},           {"de_DE", Language::English},
      {"zha_CN", Language::English},  // Zhuang, not Chinese
  };
  // The locale is printed on a failure, since the loop alone would not tell which case broke.
  for (const Case& c : cases) EXPECT_EQ(languageOfLocale(c.locale), c.language) << c.locale;
}

}  // namespace
