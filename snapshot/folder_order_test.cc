#include "snapshot/folder_order.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/scoped_env.h"

namespace {

// The sort reads the collation locale from the environment at every call;
// nullptr clears every variable that could choose one.
void setCollationLocale(test_support::ScopedEnv& env, const char* value) {
  env.set("LC_ALL", value);
  env.set("LC_COLLATE", nullptr);
  env.set("LANG", nullptr);
}

class FolderOrderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FolderOrderTest, SpacesAndFullStopsSortAfterTheSeparatorAndBeforeLetters) {
  test_support::ScopedEnv env;
  setCollationLocale(env, GetParam());
  const std::vector<std::string> expected = {
      "/r", "/r/a", "/r/a/b", "/r/a b", "/r/a.b", "/r/ab", "/r/a-b",
  };
  std::vector<std::string> list = {"/r", "/r/a-b", "/r/ab", "/r/a.b", "/r/a b", "/r/a", "/r/a/b"};
  std::vector<std::string>& same = sortFolderPaths(list);
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(list, expected);

  std::reverse(list.begin(), list.end());
  sortFolderPaths(list);
  EXPECT_EQ(list, expected);
}

TEST_P(FolderOrderTest, WholePathsAndNamesThatLookLikeTheReplacement) {
  test_support::ScopedEnv env;
  setCollationLocale(env, GetParam());
  // Letters by base letter first; a hyphen only breaks ties, so a folder
  // named a-b may follow the subfolders of ab.
  std::vector<std::string> list = {"/r/ab/c", "/r/a-b", "/r/B", "/r/ab", "/r"};
  sortFolderPaths(list);
  EXPECT_EQ(list, (std::vector<std::string>{"/r", "/r/ab", "/r/a-b", "/r/ab/c", "/r/B"}));

  // "|" may occur in names here; the paths come back exactly as given.
  std::vector<std::string> odd = {"/r/a1|1b", "/r/a b", "/r/a2|2b", "/r/a.b", "/r/caf\xe9", "/r"};
  std::vector<std::string> sorted = odd;
  sortFolderPaths(sorted);
  EXPECT_EQ(sorted.front(), "/r");
  std::vector<std::string> a = odd, b = sorted;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(Locales, FolderOrderTest,
                         ::testing::Values(nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) {
                           if (!info.param) return std::string("default");
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
