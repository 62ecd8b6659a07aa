#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The program's one wildcard language, used by the exclude patterns, the
// drive and link-root forms, and anything later; the page's search keeps the
// same rules in its script:
// - "*" stands for any run of characters, the empty run and "/" included;
// - "?" stands for exactly one character;
// - every other character stands for itself: there is no escape, no class
//   ("[abc]") and no other special character;
// - a pattern matches a text when it matches the whole text, first to last
//   character;
// - characters are the code points of UTF-8 text; a sequence that is not
//   valid UTF-8 is one character, equal only to the same bytes;
// - letter case counts: where it must not, both sides are folded first
//   (wildcardMatch's ignoreCase, or the caller).
// Matching never backtracks: the parts between stars are found in turn, each
// at its first place, by a bit-parallel scan, so the time is linear in the
// text (times one word per 64 characters of the longest part).
namespace platform {

class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern);

  bool matches(std::string_view text) const;
  // The text already split into characters (decodeCharacters), for a caller
  // that tries several patterns on one text.
  bool matchesCharacters(std::span<const char32_t> text) const;

  // The longest run of the pattern's own characters (between wildcards), as
  // UTF-8: every text the pattern matches holds it.
  const std::string& longestLiteral() const { return longestLiteral_; }
  bool hasWildcards() const { return segments_.size() > 1 || anyOneCount_ > 0; }

 private:
  struct Segment {
    std::uint32_t start = 0, size = 0;  // its tokens in tokens_
    std::uint32_t words = 0;            // 64-bit words of its masks
    std::size_t masks = 0;              // offset of its masks in masks_: one group of words per class
  };
  bool segmentAt(const Segment& segment, std::span<const char32_t> text, std::size_t at) const;
  // The end of the segment's first place in text[from, to), or npos.
  std::size_t find(const Segment& segment, std::span<const char32_t> text, std::size_t from, std::size_t to) const;
  std::uint32_t classOf(char32_t c) const;

  std::vector<char32_t> tokens_;   // the characters, with kAnyOne for "?"
  std::vector<Segment> segments_;  // the parts between stars: one more than there are stars
  std::uint32_t anyOneCount_ = 0;
  // The pattern's distinct characters numbered from 1 (0: any other), for
  // the masks of the parts that are searched for.
  std::uint16_t asciiClass_[128] = {};
  std::vector<std::pair<char32_t, std::uint32_t>> otherClasses_;  // sorted
  std::uint32_t classCount_ = 1;
  std::vector<std::uint64_t> masks_;
  std::string longestLiteral_;
};

// The text's characters as the patterns see them (see above).
void decodeCharacters(std::string_view text, std::vector<char32_t>& out);

// One pattern on one text; with ignoreCase both are folded by the system's
// case rules first.
bool wildcardMatch(std::string_view pattern, std::string_view text, bool ignoreCase);

}  // namespace platform
