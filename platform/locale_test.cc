/*
 * Checks the mapping from POSIX locale names to ICU ids, and then which of four environment
 * variables decides the collation and the time locale.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"

namespace platform {
namespace {

TEST(LocaleTest, PosixNamesBecomeIcuIds) {
  struct Case {
    const char* posix;
    const char* icu;
  };
  // Encoding and modifier are dropped singly or together, and a root name stays one with an
  // encoding attached: "C.UTF-8" gives "".
  const Case cases[] = {
      {"", ""},           {"C", ""},          {"POSIX", ""},       {"C.UTF-8", ""},
      {"de_DE", "de_DE"}, {"de_DE.UTF-8", "de_DE"}, {"de_DE.UTF-8@euro", "de_DE"},
      {"zh_CN.utf8", "zh_CN"}, {"en_US@latin", "en_US"},
  };
  for (const Case& c : cases) EXPECT_EQ(IcuLocaleIdFromPosix(c.posix), c.icu) << c.posix;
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
  // In the last row "C" is a real setting: it yields the root locale and stops the search, where
  // the empty strings above it fall through to LANG.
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
    // All four are set for each row, so none is left to the machine's own environment.
    env.Set("LC_ALL", c.all);
    env.Set("LC_COLLATE", c.collate);
    env.Set("LC_TIME", c.time);
    env.Set("LANG", c.lang);
    EXPECT_EQ(UserLocaleId(LocaleCategory::Collation), c.collation);
    EXPECT_EQ(UserLocaleId(LocaleCategory::Time), c.timeLocale);
  }
}

}  // namespace
}  // namespace platform
