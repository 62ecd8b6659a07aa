#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace platform {
namespace {

std::vector<std::string> sorted(std::vector<std::string> texts, const std::string& locale) {
  CollationKeyMaker maker(locale);
  std::vector<std::string_view> views(texts.begin(), texts.end());
  std::vector<std::string> out;
  for (std::uint32_t i : collationOrder(views, maker)) out.push_back(texts[i]);
  return out;
}

class CollationOrderTest : public ::testing::TestWithParam<const char*> {};

// Each list is in its expected order; it is sorted from reversed and from
// shuffled input.
TEST_P(CollationOrderTest, OrderProperties) {
  const std::vector<std::vector<std::string>> lists = {
      {"a.txt", "a1.txt", "ab.txt", "B.txt"},
      // base letters first, then accents, then case (lower first)
      {"a", "A", "b", "B"},
      {"resume", "Resume", "resumes"},
      {"résumé", "Résumé", "resumes"},  // which of e and é comes first is the locale's choice
      {"café", "cafes", "cafez"},
      {"ab", "Ab", "abc"},
      // hyphens and apostrophes count only on otherwise equal texts
      {"ab", "a-b", "abc"},
      {"coop", "co-op", "coops"},
      {"dont", "don't", "don\u2019t", "dontt"},
      {"ab", "ab-", "a-b", "-ab"},
      // punctuation, then digits, then letters; a beginning before the longer text
      {"!", "/", "0", "1", "9", "a"},
      {"a", "a/b", "a1", "a2", "ab"},
      {"abc", "abcd", "abcde"},
  };
  for (const auto& expected : lists) {
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(sorted(reversed, GetParam()), expected);
    std::vector<std::string> shuffled = expected;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    EXPECT_EQ(sorted(shuffled, GetParam()), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, CollationOrderTest,
                         ::testing::Values("", "zh_CN", "en_US", "de_DE"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.empty() ? std::string("root") : n;
                         });

TEST(CollationKeyTest, InvalidUtf8CollatesAsReplacementCharacter) {
  CollationKeyMaker maker("");
  std::string invalid, replaced;
  maker.appendKey("caf\xe9", &invalid);
  maker.appendKey("caf\xEF\xBF\xBD", &replaced);
  EXPECT_EQ(invalid, replaced);
  // The texts themselves stay apart: equal keys fall back to byte order.
  EXPECT_EQ(sorted({"caf\xEF\xBF\xBD", "caf\xe9"}, ""),
            (std::vector<std::string>{"caf\xe9", "caf\xEF\xBF\xBD"}));
}

TEST(CollationKeyTest, TextsThatCollateEqualComeInByteOrderWhateverTheInput) {
  // "é" written as one character and as "e" with a combining accent.
  std::vector<std::string> texts = {"x\u00e9", "xe\u0301"};
  std::vector<std::string> expected = {"xe\u0301", "x\u00e9"};
  EXPECT_EQ(sorted(texts, ""), expected);
  std::reverse(texts.begin(), texts.end());
  EXPECT_EQ(sorted(texts, ""), expected);
}

TEST(CollationKeyTest, SeveralThreadsGiveTheSameOrderAsOne) {
  std::mt19937 random(42);
  const std::string pieces[] = {"a", "B", "é", "-", "'", " ", ".", "1", "照", "z", "Ö", "\xff"};
  std::vector<std::string> texts;
  for (int i = 0; i < 30000; ++i) {
    std::string t;
    for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n) t += pieces[random() % std::size(pieces)];
    texts.push_back(t);
  }
  std::vector<std::string_view> views(texts.begin(), texts.end());
  CollationKeyMaker maker("de_DE");
  EXPECT_EQ(collationOrder(views, maker, 1), collationOrder(views, maker, 6));

  // Asked to stop while the keys are made, or later while they are sorted,
  // it gives up with an empty result; never asked to, it sorts them all.
  for (int askedBeforeStop : {0, 5, 20}) {
    for (unsigned threads : {1u, 6u}) {
      int asked = 0;
      const StopCheck stop = [&] { return asked++ >= askedBeforeStop; };
      EXPECT_TRUE(collationOrder(views, maker, threads, nullptr, &stop).empty()) << askedBeforeStop;
      EXPECT_GT(asked, askedBeforeStop);
    }
  }
  const StopCheck never = [] { return false; };
  EXPECT_EQ(collationOrder(views, maker, 6, nullptr, &never), collationOrder(views, maker, 1));
}

// The sort makes the masks of the keys only where the first parts leave
// the order open: its order must be that of the whole keys all the same.
TEST(CollationKeyTest, OrderIsThatOfTheWholeKeys) {
  std::mt19937 random(3);
  // Few pieces, many of them counting only on ties, so that first parts often tie.
  const std::string pieces[] = {"a", "A", "-", "'", "\u2019", "b", "\u00e9", "e\u0301", " ", "\xff", ""};
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n) t += pieces[random() % std::size(pieces)];
    texts.push_back(t);
  }
  const KeyTextTransform doubleSpaces = [](std::string_view text, std::string* keyText) {
    for (char c : text) keyText->append(c == ' ' ? "-'" : std::string(1, c));
  };
  for (const char* locale : {"", "de_DE", "xx_YY"}) {
    for (KeyTextTransform transform : {KeyTextTransform(nullptr), doubleSpaces}) {
      CollationKeyMaker maker(locale);
      std::vector<std::string> keys;
      for (const std::string& t : texts) {
        std::string keyText = t;
        if (transform) {
          keyText.clear();
          transform(t, &keyText);
        }
        maker.appendKey(keyText, &keys.emplace_back());
      }
      std::vector<std::uint32_t> expected(texts.size());
      for (std::uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
      std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (keys[a] != keys[b]) return keys[a] < keys[b];
        return texts[a] != texts[b] ? texts[a] < texts[b] : a < b;
      });
      std::vector<std::string_view> views(texts.begin(), texts.end());
      EXPECT_EQ(collationOrder(views, maker, 1, transform), expected) << locale;
      EXPECT_EQ(collationOrder(views, maker, 4, transform), expected) << locale;
    }
  }
}

TEST(CollationKeyTest, CopiesAreIndependentAndUnknownLocalesWork) {
  CollationKeyMaker unknown("xx_YY");
  CollationKeyMaker copy(unknown);
  std::string a, b;
  unknown.appendKey("a-b", &a);
  copy.appendKey("a-b", &b);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(collationOrder({}, copy).empty());
}

}  // namespace
}  // namespace platform
