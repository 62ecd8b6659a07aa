#include "platform/case_folding.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CaseFoldingTest, LettersOfEveryScriptFoldOthersStay) {
  struct Case {
    char32_t in, out;
  };
  const Case cases[] = {
      {U'A', U'a'},         {U'a', U'a'},         {U'Z', U'z'},         {U'\u00C4', U'\u00E4'},  // Ä
      {U'\u03A3', U'\u03C3'},  // Σ
      {U'\u0416', U'\u0436'},  // Ж
      {U'\U00010400', U'\U00010428'},  // a Deseret capital, outside the BMP
      {U'1', U'1'},         {U'-', U'-'},         {U'\u7167', U'\u7167'},  // 照
  };
  for (const Case& c : cases) EXPECT_EQ(foldCase(c.in), c.out) << static_cast<unsigned>(c.in);
}

}  // namespace
}  // namespace platform
