/*
 * Checks the order in which the POSIX userLocaleName consults the four environment variables, one
 * table row per rule. Each row supplies all four variables and the name expected back, which keeps
 * its charset suffix when it does not come from LANGUAGE.
 */
#include "platform/user_language.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/scoped_env.h"

namespace {

TEST(UserLanguageTest, TheLocaleOfMessagesAsPosixProgramsChooseIt) {
  // nullptr stands for a variable that is not set, "" for one that is set but empty; both must
  // lead to the next variable in the order.
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    const char* chosen;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, "zh_CN.UTF-8", nullptr, "zh_CN.UTF-8"},
      {"en_US.UTF-8", nullptr, "zh_CN.UTF-8", nullptr, "en_US.UTF-8"},  // LC_ALL over LANG
      {nullptr, "zh_TW.UTF-8", "en_GB.UTF-8", nullptr, "zh_TW.UTF-8"},  // LC_MESSAGES over LANG
      {"", "", "de_DE.UTF-8", nullptr, "de_DE.UTF-8"},                  // empty counts as unset
      {nullptr, nullptr, "en_US.UTF-8", "zh_CN:en", "zh_CN"},           // LANGUAGE's first choice
      {"C", nullptr, nullptr, "zh_CN", "C"},                            // but not in the C locale
      {nullptr, nullptr, nullptr, "zh_CN", ""},                         // nor when none is set
      {nullptr, nullptr, "C.UTF-8", nullptr, "C.UTF-8"},
  };
  // The environment is set up anew for each row, so no row builds on the one before.
  for (const Case& c : cases) {
    test_support::ScopedEnv env;
    env.set("LC_ALL", c.lcAll);
    env.set("LC_MESSAGES", c.lcMessages);
    env.set("LANG", c.lang);
    env.set("LANGUAGE", c.language);
    EXPECT_EQ(platform::userLocaleName(), c.chosen)
        << (c.lang ? c.lang : "") << " / " << (c.language ? c.language : "");
  }
}

}  // namespace
