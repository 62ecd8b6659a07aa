#include "page/generation_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (const char* v : kVariables) {
      const char* value = std::getenv(v);
      saved_.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(v);
    }
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_TIME", "LANG"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(GenerationTimeTest, ShortFormatsOfTheUsersLocale) {
  LocaleEnvironment environment;
  // Noon UTC: the same local date in every time zone within eleven hours of UTC.
  const std::time_t noon = 1589457600;  // 2020-05-14 12:00:00 UTC
  struct Case {
    const char* variable;
    const char* value;
    std::string date;
    std::string timePattern;
  };
  const std::vector<Case> cases = {
      {"LANG", "zh_CN.UTF-8", "2020/5/14", R"(\d{2}:\d{2})"},
      {"LC_TIME", "de_DE.UTF-8", "14.05.20", R"(\d{2}:\d{2})"},
      {"LC_ALL", "en_US.UTF-8", "5/14/20", R"(\d{1,2}:\d{2}\s[AP]M)"},
      {"LANG", "C", "2020-05-14", R"(\d{2}:\d{2})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setenv(c.variable, c.value, 1);
    EXPECT_EQ(ShortLocalDate(noon), c.date);
    std::string time = ShortLocalTime(noon);
    // ICU may put a narrow no-break space before AM/PM.
    time = std::regex_replace(time, std::regex("\xE2\x80\xAF"), " ");
    EXPECT_TRUE(std::regex_match(time, std::regex(c.timePattern))) << time;
    unsetenv(c.variable);
  }
}

}  // namespace
