#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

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
  for (const Case& c : cases) EXPECT_EQ(IcuLocaleIdFromPosix(c.posix), c.icu) << c.posix;
}

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
 public:
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(LocaleTest, UserLocaleFollowsThePrecedenceOfTheVariables) {
  struct Case {
    const char* all;
    const char* collate;
    const char* time;
    const char* lang;
    const char* collation;
    const char* timeLocale;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "", ""},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de_DE", "de_DE"},
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "zh_CN", "en_US"},
      {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "de_DE.UTF-8", "en_US", "en_US"},
      {"", "", "", "de_DE", "de_DE", "de_DE"},  // empty means unset
      {"C", nullptr, nullptr, "de_DE", "", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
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
