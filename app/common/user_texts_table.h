#pragma once

#include <cstddef>

#include "app/common/user_texts.h"

// The form of one language's table of texts (user_texts_english.cc,
// user_texts_chinese.cc): one entry for each key, in the keys' order.
namespace user_texts {

struct TextEntry {
  Text key;
  const char* text;
};

using TextTable = TextEntry[kTextCount];

// True when the table holds every key once, in order: a key left out or
// moved stops the build there.
template <std::size_t N>
constexpr bool coversEveryKeyInOrder(const TextEntry (&table)[N]) {
  if (N != static_cast<std::size_t>(kTextCount)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(table[i].key) != i || table[i].text == nullptr) return false;
  }
  return true;
}

extern const TextTable kEnglishTexts;
extern const TextTable kChineseTexts;

}  // namespace user_texts
