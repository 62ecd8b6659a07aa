/*
 * Checks the set against WildcardPattern used alone, on random short texts and a mix of chosen and
 * random patterns. The few letters make matches, shared keys and repeated patterns frequent.
 */
#include "platform/wildcard_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// The set answers as its patterns would one by one: which match, each once.
TEST(WildcardSetTest, AgreesWithEachPatternAlone) {
  // The fixed seed gives the same sequence of generator values on each run, so a failure can be
  // repeated.
  std::mt19937 random(11);
  const std::string alphabet = "abc?*";
  std::vector<std::string> patterns = {"abc", "abc", "*", "??", "*ab*", "*b?c*", "a*", "*cc", "ab?ab"};
  for (int i = 0; i < 300; ++i) {
    std::string p;
    for (int n = std::uniform_int_distribution<int>(1, 6)(random); n > 0; --n) p += alphabet[random() % 5];
    patterns.push_back(p);
  }
  WildcardSet set;
  std::vector<std::uint32_t> numbers;
  for (const std::string& p : patterns) numbers.push_back(set.add(p));
  set.build();
  EXPECT_EQ(numbers[0], numbers[1]);  // a repeated pattern counts once
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Only the first three characters are drawn, so texts hold no "?" or "*"; length 0 covers the
    // empty text.
    for (int n = std::uniform_int_distribution<int>(0, 8)(random); n > 0; --n) text += alphabet[random() % 3];
    std::vector<bool> expected(set.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      // Results are indexed by the set's number, so equal patterns share one slot.
      if (WildcardPattern(patterns[i]).matches(text)) expected[numbers[i]] = any = true;
    }
    std::vector<bool> found(set.size(), false);
    int calls = 0;
    EXPECT_EQ(set.forEachMatch(text,
                               [&](std::uint32_t n) {
                                 found[n] = true;
                                 ++calls;
                               }),
              any)
        << text;
    EXPECT_EQ(found, expected) << text;
    // found cannot show a number reported twice; the call count does.
    EXPECT_EQ(calls, std::count(expected.begin(), expected.end(), true)) << text;
    EXPECT_EQ(set.matchesAny(text), any) << text;
  }
}

}  // namespace
}  // namespace platform
