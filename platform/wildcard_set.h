#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/wildcard.h"

namespace platform {

// Many wildcard patterns (platform/wildcard.h) tried on one text at once,
// each only where the text holds its fixed parts: a pattern repeated counts
// once; the patterns without wildcards, and those that begin with fixed
// text ("node_modules", "build*"), are found by a walk from the text's start
// through a tree of those texts, and those that end with fixed text
// ("*.tmp") by a walk from its end; the others are tried only when one
// pass of an Aho-Corasick automaton over all their longest fixed parts
// finds theirs in the text. So ten thousand patterns cost a text a few times
// what one does, unless the text holds the fixed parts of many of them.
class WildcardSet {
 public:
  // Adds a pattern and gives its number; a pattern added before gives the
  // number it got then.
  std::uint32_t add(std::string_view pattern);
  std::size_t size() const { return patterns_.size(); }
  bool empty() const { return patterns_.empty(); }
  // After the last add, before the first match.
  void build();

  bool matchesAny(std::string_view text) const;
  // Calls found with the number of every pattern the text matches, once
  // each; whether there was any.
  bool forEachMatch(std::string_view text, const std::function<void(std::uint32_t)>& found) const;

 private:
  struct Node {
    std::vector<std::pair<unsigned char, std::uint32_t>> next;  // sorted by byte
    std::uint32_t fail = 0;
    std::uint32_t outputLink = 0;     // the nearest node down the fail links that ends a literal; 0: none
    std::vector<std::uint32_t> ends;  // the patterns whose literal ends here
  };
  std::uint32_t childOf(std::uint32_t node, unsigned char byte) const;
  // Calls tryPattern for each pattern that may match (until it returns true);
  // whether it did.
  bool eachCandidate(std::string_view text, const std::function<bool(std::uint32_t)>& tryPattern) const;

  // Fixed texts in a tree of their bytes, walked from one end of a text.
  class Trie {
   public:
    Trie() : nodes_(1) {}
    // The node of the text's bytes, made as needed.
    std::uint32_t insert(std::string_view bytes, bool reversed);
    struct TrieNode {
      std::vector<std::pair<unsigned char, std::uint32_t>> next;  // sorted by byte
      std::vector<std::uint32_t> ends;                            // the patterns whose fixed start (or end) this is
      std::vector<std::uint32_t> whole;                           // the patterns without wildcards that are this text
    };
    TrieNode& node(std::uint32_t i) { return nodes_[i]; }
    bool empty() const { return nodes_.size() == 1; }
    // Calls tryPattern for the patterns on the path the text's bytes take
    // from the given end, and for the whole-text ones where the text ends;
    // whether one returned true.
    bool walk(std::string_view text, bool reversed, const std::function<bool(std::uint32_t)>& tryPattern) const;

   private:
    std::vector<TrieNode> nodes_;
  };

  // Looked up by a view of the text, without a copy of it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using TextMap = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

  std::vector<WildcardPattern> patterns_;
  TextMap numbers_;                        // pattern text -> number
  Trie starts_, ends_;                     // fixed starts and whole texts; fixed ends, reversed
  std::vector<std::uint32_t> unfiltered_;  // patterns of wildcards only
  std::vector<Node> nodes_;                // nodes_[0] is the root
  std::uint32_t rootNext_[256] = {};
  // The automaton as a table, where it fits: the next node for each node
  // and class of byte (the bytes of the literals, and all others), and
  // whether a node ends a literal, itself or down its fail links.
  std::uint8_t byteClass_[256] = {};
  std::uint32_t classCount_ = 0;
  std::vector<std::uint32_t> table_;
  std::vector<std::uint8_t> reports_;
};

}  // namespace platform
