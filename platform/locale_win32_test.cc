// The user's locale on Windows: its name, and the short date and time
// formats that the system's formatting calls give for it.
#include <gtest/gtest.h>

#include <regex>

#include "platform/locale.h"

namespace platform {
namespace {

TEST(WindowsLocaleTest, ShortFormatsOfTheUsersLocale) {
  std::string locale = userLocaleId(LocaleCategory::Time);
  EXPECT_EQ(locale, userLocaleId(LocaleCategory::Collation));  // Windows keeps one user locale
  if (locale != "en-US") GTEST_SKIP() << "the formats below are those of en-US, not " << locale;
  // Noon UTC: the same local date in every time zone within eleven hours of UTC.
  const std::int64_t noon = 1589457600;  // 2020-05-14 12:00:00 UTC
  EXPECT_EQ(shortLocalDate(noon), "5/14/2020");
  std::string time = shortLocalTime(noon);
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{1,2}:\d{2} [AP]M)"))) << time;
  // Before 1970 and far ahead: the whole range the system's calendar holds.
  EXPECT_EQ(shortLocalDate(-86400 * 365 + 43200), "1/1/1969");
  EXPECT_EQ(shortLocalDate(4102444800 + 43200), "1/1/2100");
}

}  // namespace
}  // namespace platform
