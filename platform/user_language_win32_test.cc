#include "platform/user_language.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// The user's interface language comes as a locale name ("en-US", "zh-CN"),
// whose first two letters say the language.
TEST(UserLanguageTest, TheInterfaceLanguageIsALocaleName) {
  const std::string name = platform::userLocaleName();
  ASSERT_GE(name.size(), 2u) << name;
  EXPECT_TRUE(std::islower(static_cast<unsigned char>(name[0])) && std::islower(static_cast<unsigned char>(name[1])))
      << name;
}

}  // namespace
