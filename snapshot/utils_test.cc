#include "snapshot/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "tests/support/scoped_env.h"

namespace {

TEST(ToUnixTimestampTest, DropsTheFractionTowardZero) {
  struct Case {
    std::int64_t sec;
    long nsec;
    std::int64_t expected;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, 999999999, 0},
      {-1, 0, -1},                       // 1969-12-31 23:59:59
      {-1, 500000000, 0},                // half a second before 1970
      {-2, 1, -1},                       // -1.999999999
      {1700000000, 999999999, 1700000000},
      {2147483647, 0, 2147483647},       // last 32-bit second
      {-2147483648LL, 0, -2147483648LL},
      {2147483648LL, 0, 2147483648LL},   // beyond 32 bits: the true value
      {-11644473600LL, 0, -11644473600LL},  // 1601-01-01
  };
  for (const Case& c : cases) {
    std::timespec t{};
    t.tv_sec = static_cast<time_t>(c.sec);
    t.tv_nsec = c.nsec;
    EXPECT_EQ(Utils::ToUnixTimestamp(t), c.expected) << c.sec << "." << c.nsec;
  }
}

TEST(ParseLongTest, DecimalWithWhiteSpaceAndSignElseZero) {
  struct Case {
    const char* text;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"42", 42},
      {"  42  ", 42},
      {"\t\n42\r\n", 42},
      {"-42", -42},
      {"+42", 42},
      {" -7 ", -7},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", 0},  // beyond the range
      {"-9223372036854775809", 0},
      {"99999999999999999999999", 0},
      {"1,000", 0},
      {"1.5", 0},
      {"4 2", 0},
      {"- 4", 0},
      {"--4", 0},
      {"0x10", 0},
      {"12a", 0},
      {"\xEF\xBC\x91", 0},  // a full-width digit is not a digit here
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::ParseLong(c.text), c.expected) << '"' << c.text << '"';
}

// The sort reads the collation locale from the environment at every call;
// nullptr clears every variable that could choose one.
void SetCollationLocale(test_support::ScopedEnv& env, const char* value) {
  env.Set("LC_ALL", value);
  env.Set("LC_COLLATE", nullptr);
  env.Set("LANG", nullptr);
}

class SortDirListTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SortDirListTest, SpacesAndFullStopsSortAfterTheSeparatorAndBeforeLetters) {
  test_support::ScopedEnv env;
  SetCollationLocale(env, GetParam());
  const std::vector<std::string> expected = {
      "/r", "/r/a", "/r/a/b", "/r/a b", "/r/a.b", "/r/ab", "/r/a-b",
  };
  std::vector<std::string> list = {"/r", "/r/a-b", "/r/ab", "/r/a.b", "/r/a b", "/r/a", "/r/a/b"};
  std::vector<std::string>& same = Utils::SortDirList(list);
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(list, expected);

  std::reverse(list.begin(), list.end());
  Utils::SortDirList(list);
  EXPECT_EQ(list, expected);
}

TEST_P(SortDirListTest, WholePathsAndNamesThatLookLikeTheReplacement) {
  test_support::ScopedEnv env;
  SetCollationLocale(env, GetParam());
  // Letters by base letter first; a hyphen only breaks ties, so a folder
  // named a-b may follow the subfolders of ab.
  std::vector<std::string> list = {"/r/ab/c", "/r/a-b", "/r/B", "/r/ab", "/r"};
  Utils::SortDirList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"/r", "/r/ab", "/r/a-b", "/r/ab/c", "/r/B"}));

  // "|" may occur in names here; the paths come back exactly as given.
  std::vector<std::string> odd = {"/r/a1|1b", "/r/a b", "/r/a2|2b", "/r/a.b", "/r/caf\xe9", "/r"};
  std::vector<std::string> sorted = odd;
  Utils::SortDirList(sorted);
  EXPECT_EQ(sorted.front(), "/r");
  std::vector<std::string> a = odd, b = sorted;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(Locales, SortDirListTest,
                         ::testing::Values(nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) {
                           if (!info.param) return std::string("default");
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
