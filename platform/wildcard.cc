/*
 * Matches text against patterns in which "*" stands for any run of characters and "?" for exactly
 * one. The constructor cuts the pattern at its stars into segments and prepares bit masks for the
 * inner ones. Matching decodes the text the same way, pins the first and last segments to the ends
 * of the text, then searches for the inner ones from left to right. Matching does not change the
 * pattern, so one can serve many texts.
 */
#include "platform/wildcard.h"

#include <algorithm>

#include "platform/case_folding.h"
#include "platform/utf8_text.h"

namespace platform {

namespace {

// "?" among the tokens: above every code point and every invalid sequence.
constexpr char32_t kAnyOne = 0xFFFFFFFF;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// An invalid sequence (at most three bytes, the longest invalid prefix of a
// sequence): its bytes, above Unicode's range, so that two are equal
// exactly when their bytes are.
char32_t invalidCharacter(std::string_view bytes) {
  // The bytes E2 82 give 0x80E28200. The highest possible value is 0x80FFFFFF, which stays below
  // kAnyOne.
  char32_t c = 0x80000000u;
  for (std::size_t i = 0; i < bytes.size() && i < 3; ++i)
    c |= static_cast<char32_t>(static_cast<unsigned char>(bytes[i])) << (16 - 8 * i);
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x110000u) utf8::append(out, c);
}

}  // namespace

// Pattern and text must both pass through here, since tokens are compared as plain numbers. The
// old contents of out are dropped but its memory is reused.
void decodeCharacters(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out.push_back(byte);
      ++pos;
      continue;
    }
    std::size_t start = pos;
    char32_t c = utf8::next(text, pos);
    std::string_view bytes = text.substr(start, pos - start);
    // utf8::next gives U+FFFD both for an invalid sequence and for a real U+FFFD; only the bytes
    // tell them apart.
    out.push_back(c == utf8::kReplacement && bytes != "\xEF\xBF\xBD" ? invalidCharacter(bytes) : c);
  }
}

// Stars leave no token, so n stars make n + 1 segments, some perhaps empty. "a*b?c" becomes the
// tokens a, b, kAnyOne, c with the segments "a" and "b?c".
WildcardPattern::WildcardPattern(std::string_view pattern) {
  std::vector<char32_t> characters;
  decodeCharacters(pattern, characters);
  Segment current;
  std::string literal;
  // Keeps the longest run of plain characters, as UTF-8; of equally long runs the first stays.
  auto endLiteral = [&] {
    if (literal.size() > longestLiteral_.size()) longestLiteral_ = literal;
    literal.clear();
  };
  for (char32_t c : characters) {
    if (c == U'*') {
      endLiteral();
      current.size = static_cast<std::uint32_t>(tokens_.size()) - current.start;
      segments_.push_back(current);
      current = Segment{static_cast<std::uint32_t>(tokens_.size())};
      continue;
    }
    if (c == U'?') {
      endLiteral();
      ++anyOneCount_;
      tokens_.push_back(kAnyOne);
      continue;
    }
    tokens_.push_back(c);
    if (c < 0x110000u) {
      appendUtf8(literal, c);
    } else {
      endLiteral();  // an invalid sequence cannot be told back into its bytes here
    }
  }
  endLiteral();
  current.size = static_cast<std::uint32_t>(tokens_.size()) - current.start;
  segments_.push_back(current);

  // Classes of characters, for the masks of the parts between two stars.
  for (char32_t c : tokens_) {
    if (c == kAnyOne) continue;
    if (c < 128) {
      // Class 0 means a character the pattern does not name, so classCount_ has to start above 0.
      if (asciiClass_[c] == 0) asciiClass_[c] = static_cast<std::uint16_t>(classCount_++);
    } else if (std::none_of(otherClasses_.begin(), otherClasses_.end(), [c](const auto& p) { return p.first == c; })) {
      otherClasses_.emplace_back(c, classCount_++);
    }
  }
  // classOf searches by halves and needs this order. The class numbers travel with their
  // characters, so sorting does not change them.
  std::sort(otherClasses_.begin(), otherClasses_.end());
  // The first and last segments get no masks, as they are compared in place and never searched
  // for. All classes must be numbered by now, because each mask table has one row per class.
  for (std::size_t i = 1; i + 1 < segments_.size(); ++i) {
    Segment& s = segments_[i];
    if (s.size == 0) continue;
    s.words = (s.size + 63) / 64;
    s.masks = masks_.size();
    masks_.resize(masks_.size() + static_cast<std::size_t>(classCount_) * s.words, 0);
    for (std::uint32_t k = 0; k < s.size; ++k) {
      const char32_t c = tokens_[s.start + k];
      const std::uint64_t bit = std::uint64_t{1} << (k % 64);
      for (std::uint32_t cls = 0; cls < classCount_; ++cls) {
        // For "b?c" the row of b is 011, that of c is 110 and that of class 0 is 010: "?" sets its
        // bit in every row.
        if (c == kAnyOne || classOf(c) == cls) masks_[s.masks + cls * s.words + k / 64] |= bit;
      }
    }
  }
}

std::uint32_t WildcardPattern::classOf(char32_t c) const {
  if (c < 128) return asciiClass_[c];
  auto it = std::lower_bound(otherClasses_.begin(), otherClasses_.end(), std::pair<char32_t, std::uint32_t>(c, 0));
  return it != otherClasses_.end() && it->first == c ? it->second : 0;
}

// The caller makes sure that at + segment.size does not go past the end of the text.
bool WildcardPattern::segmentAt(const Segment& segment, std::span<const char32_t> text, std::size_t at) const {
  for (std::uint32_t k = 0; k < segment.size; ++k) {
    const char32_t c = tokens_[segment.start + k];
    if (c != kAnyOne && c != text[at + k]) return false;
  }
  return true;
}

// Returns the position just after the first match within [from, to), or kNone. The segment must be
// an inner one that is not empty, otherwise it has no masks and words - 1 would wrap around.
std::size_t WildcardPattern::find(const Segment& segment, std::span<const char32_t> text, std::size_t from,
                                  std::size_t to) const {
  // Shift-And: bit k of state says the last k + 1 characters match the
  // segment's first k + 1 tokens.
  constexpr std::uint32_t kInlineWords = 4;
  std::uint64_t inlineState[kInlineWords] = {};
  std::vector<std::uint64_t> bigState;
  std::uint64_t* state = inlineState;
  if (segment.words > kInlineWords) {
    bigState.assign(segment.words, 0);
    state = bigState.data();
  }
  const std::uint32_t last = segment.words - 1;
  const std::uint64_t found = std::uint64_t{1} << ((segment.size - 1) % 64);
  for (std::size_t i = from; i < to; ++i) {
    const std::uint64_t* mask = &masks_[segment.masks + classOf(text[i]) * segment.words];
    std::uint64_t carry = 1;  // a match may start at every character
    for (std::uint32_t w = 0; w <= last; ++w) {
      // Searching "bbxc" for "b?c", state goes 001, 011, 010, 100; the last has the found bit, so
      // the result is from + 4. The carry below takes the old top bit into the next word and must
      // be read before state[w] is overwritten.
      const std::uint64_t next = ((state[w] << 1) | carry) & mask[w];
      carry = state[w] >> 63;
      state[w] = next;
    }
    if ((state[last] & found) != 0) return i + 1;
  }
  return kNone;
}

bool WildcardPattern::matchesCharacters(std::span<const char32_t> text) const {
  const Segment& first = segments_.front();
  if (segments_.size() == 1) return text.size() == first.size && segmentAt(first, text, 0);
  const Segment& final = segments_.back();
  // The two ends may not share characters: "a*a" needs at least two, so "a" does not match.
  if (text.size() < static_cast<std::size_t>(first.size) + final.size) return false;
  if (!segmentAt(first, text, 0) || !segmentAt(final, text, text.size() - final.size)) return false;
  // Each part between stars at its first place after the one before: any
  // later place would leave less room for the rest.
  std::size_t at = first.size;
  const std::size_t end = text.size() - final.size;
  for (std::size_t i = 1; i + 1 < segments_.size(); ++i) {
    const Segment& s = segments_[i];
    if (s.size == 0) continue;
    at = find(s, text, at, end);
    if (at == kNone) return false;
  }
  return true;
}

bool WildcardPattern::matches(std::string_view text) const {
  // Reuses its memory from call to call; each thread has its own, so threads can match against one
  // pattern at the same time.
  thread_local std::vector<char32_t> characters;
  decodeCharacters(text, characters);
  return matchesCharacters(characters);
}

namespace {

// Folds one code point to one code point, so "?" still counts single characters. Invalid bytes are
// copied unchanged, as turning them into U+FFFD would make different ones equal.
std::string folded(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t c = utf8::next(text, pos);
    if (c == utf8::kReplacement) {
      out.append(text.substr(start, pos - start));
    } else {
      utf8::append(out, foldCase(c));
    }
  }
  return out;
}

}  // namespace

// Builds the pattern anew on every call; for many texts, keeping one WildcardPattern saves that
// work.
bool wildcardMatch(std::string_view pattern, std::string_view text, bool ignoreCase) {
  if (!ignoreCase) return WildcardPattern(pattern).matches(text);
  return WildcardPattern(folded(pattern)).matches(folded(text));
}

}  // namespace platform
