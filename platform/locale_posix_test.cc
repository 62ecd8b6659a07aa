/*
 * Checks how POSIX locale names become ICU ids, which environment variable decides for each
 * category, and what short dates and times result. The tests are tables of cases, the last one
 * formatting a fixed instant. The environment belongs to the whole process, so the tests that read
 * it first set the variables they depend on.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/support/scoped_env.h"

namespace platform {
namespace {

TEST(LocaleTest, PosixNamesBecomeIcuIds) {
  struct Case {
    const char* posix;
    const char* icu;
  };
  const Case cases[] = {
      {"", ""},           {"C", ""},          {"POSIX", ""},       {"C.UTF-8", ""},
      {"de_DE", "de_DE"}, {"de_DE.UTF-8", "de_DE"}, {"de_DE.UTF-8@euro", "de_DE"},
      {"zh_CN.utf8", "zh_CN"}, {"en_US@latin", "en_US"},
  };
  for (const Case& c : cases) EXPECT_EQ(icuLocaleIdFromPosix(c.posix), c.icu) << c.posix;
}

TEST(LocaleTest, UserLocaleFollowsThePrecedenceOfTheVariables) {
  struct Case {
    const char* all;
    const char* collate;
    const char* time;
    const char* lang;
    const char* collation;
    const char* timeLocale;
  };
  // The third row shows the categories parting: each follows its own variable, and LANG's "de_DE"
  // is used by neither.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "", ""},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de_DE", "de_DE"},
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "zh_CN", "en_US"},
      {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "de_DE.UTF-8", "en_US", "en_US"},
      {"", "", "", "de_DE", "de_DE", "de_DE"},  // empty means unset
      {"C", nullptr, nullptr, "de_DE", "", ""},
  };
  for (const Case& c : cases) {
    test_support::ScopedEnv env;
    env.set("LC_ALL", c.all);
    env.set("LC_COLLATE", c.collate);
    env.set("LC_TIME", c.time);
    env.set("LANG", c.lang);
    EXPECT_EQ(userLocaleId(LocaleCategory::Collation), c.collation);
    EXPECT_EQ(userLocaleId(LocaleCategory::Time), c.timeLocale);
  }
}

TEST(LocaleTest, ShortFormatsOfTheUsersLocale) {
  test_support::ScopedEnv env;
  // A value from the machine's own LC_ALL or LC_TIME would outrank the rows that set only LANG.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) env.set(variable, nullptr);
  // Noon UTC: the same local date in every time zone within eleven hours of UTC.
  const std::time_t noon = 1589457600;  // 2020-05-14 12:00:00 UTC
  struct Case {
    const char* variable;
    const char* value;
    std::string date;
    std::string timePattern;
  };
  // The time is matched by shape only, because the hour depends on the machine's time zone.
  const std::vector<Case> cases = {
      {"LANG", "zh_CN.UTF-8", "2020/5/14", R"(\d{2}:\d{2})"},
      {"LC_TIME", "de_DE.UTF-8", "14.05.20", R"(\d{2}:\d{2})"},
      {"LC_ALL", "en_US.UTF-8", "5/14/20", R"(\d{1,2}:\d{2}\s[AP]M)"},
      {"LANG", "C", "2020-05-14", R"(\d{2}:\d{2})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    env.set(c.variable, c.value);
    EXPECT_EQ(shortLocalDate(noon), c.date);
    std::string time = shortLocalTime(noon);
    // ICU may put a narrow no-break space before AM/PM.
    time = std::regex_replace(time, std::regex("\xE2\x80\xAF"), " ");
    EXPECT_TRUE(std::regex_match(time, std::regex(c.timePattern))) << time;
    // Cleared before the next row: LC_ALL left at "en_US.UTF-8" would win over the LANG of the
    // last one.
    env.set(c.variable, nullptr);
  }
}

}  // namespace
}  // namespace platform
