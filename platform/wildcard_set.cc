/*
 * Finds which of many wildcard patterns match a text without trying each one in full. build files
 * each distinct pattern under one key: its whole text or fixed start in starts_, its fixed end in
 * ends_, its longest literal in the automaton of nodes_, or, with no literal at all, the
 * unfiltered_ list. eachCandidate looks through these for a text and hands over the numbers whose
 * key it meets; matchesAny and forEachMatch then confirm a wildcard pattern on the decoded
 * characters. A pattern added after build is not found until build runs again.
 */
#include "platform/wildcard_set.h"

#include <algorithm>
#include <deque>

namespace platform {

namespace {

// The most entries of the table form, 64 MiB: beyond it the automaton is
// walked through its nodes' own lists.
constexpr std::size_t kMostTableEntries = std::size_t{16} << 20;

// The child of node along byte in a trie whose nodes keep their children
// sorted by byte, added when it is not there yet.
template <typename Nodes>
std::uint32_t childMade(Nodes& nodes, std::uint32_t node, unsigned char byte) {
  auto& next = nodes[node].next;
  auto it = std::lower_bound(next.begin(), next.end(), std::pair<unsigned char, std::uint32_t>(byte, 0));
  if (it != next.end() && it->first == byte) return it->second;
  const auto child = static_cast<std::uint32_t>(nodes.size());
  // next refers into nodes, so this insert must come before emplace_back, which may move the nodes
  // and leave the reference dangling.
  next.insert(it, {byte, child});
  nodes.emplace_back();
  return child;
}

}  // namespace

std::uint32_t WildcardSet::add(std::string_view pattern) {
  // The number is the pattern's index in patterns_, and emplace keeps the old entry for a repeat:
  // adding "a", "b", "a" gives 0, 1, 0.
  auto [it, added] = numbers_.emplace(std::string(pattern), static_cast<std::uint32_t>(patterns_.size()));
  if (added) patterns_.emplace_back(pattern);
  return it->second;
}

// Returns 0 for "no child", which is unambiguous because the root is never a child. It reads
// rootNext_ for the root, so build fills that array before it makes the fail links.
std::uint32_t WildcardSet::childOf(std::uint32_t node, unsigned char byte) const {
  if (node == 0) return rootNext_[byte];
  const auto& next = nodes_[node].next;
  auto it = std::lower_bound(next.begin(), next.end(), std::pair<unsigned char, std::uint32_t>(byte, 0));
  return it != next.end() && it->first == byte ? it->second : 0;
}

std::uint32_t WildcardSet::Trie::insert(std::string_view bytes, bool reversed) {
  std::uint32_t node = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    node = childMade(nodes_, node, static_cast<unsigned char>(bytes[reversed ? bytes.size() - 1 - k : k]));
  }
  return node;
}

bool WildcardSet::Trie::walk(std::string_view text, bool reversed,
                             const std::function<bool(std::uint32_t)>& tryPattern) const {
  std::uint32_t node = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const unsigned char byte = static_cast<unsigned char>(text[reversed ? text.size() - 1 - k : k]);
    const auto& next = nodes_[node].next;
    auto it = std::lower_bound(next.begin(), next.end(), std::pair<unsigned char, std::uint32_t>(byte, 0));
    // Leaving the tree ends the walk: no longer key can fit, and a whole-text pattern needs the
    // path to last to the text's final byte.
    if (it == next.end() || it->first != byte) return false;
    node = it->second;
    for (std::uint32_t number : nodes_[node].ends) {
      if (tryPattern(number)) return true;
    }
  }
  for (std::uint32_t number : nodes_[node].whole) {
    if (tryPattern(number)) return true;
  }
  return false;
}

void WildcardSet::build() {
  starts_ = Trie();
  ends_ = Trie();
  unfiltered_.clear();
  nodes_.assign(1, Node());
  for (auto& [text, number] : numbers_) {
    const WildcardPattern& p = patterns_[number];
    if (!p.hasWildcards()) {
      starts_.node(starts_.insert(text, false)).whole.push_back(number);
      continue;
    }
    // A fixed end, else a fixed start, tells most texts at once.
    const std::size_t first = text.find_first_of("*?"), last = text.find_last_of("*?");
    // "*.tmp" has its last wildcard at 0, so ".tmp" goes in reversed. "a*b" is filed here under
    // "b" alone; its "a" is checked only by the full match.
    if (last + 1 < text.size()) {
      ends_.node(ends_.insert(std::string_view(text).substr(last + 1), true)).ends.push_back(number);
      continue;
    }
    if (first > 0) {
      starts_.node(starts_.insert(std::string_view(text).substr(0, first), false)).ends.push_back(number);
      continue;
    }
    const std::string& literal = p.longestLiteral();
    if (literal.empty()) {
      unfiltered_.push_back(number);
      continue;
    }
    std::uint32_t node = 0;
    for (unsigned char byte : literal) node = childMade(nodes_, node, byte);
    nodes_[node].ends.push_back(number);
  }
  // numbers_ is a hash map with no useful order; sorting makes these patterns come up in the order
  // they were added.
  std::sort(unfiltered_.begin(), unfiltered_.end());
  std::fill(std::begin(rootNext_), std::end(rootNext_), 0);
  for (const auto& [byte, child] : nodes_[0].next) rootNext_[byte] = child;

  // Fail links, level by level: the longest proper suffix of a node's text
  // that is also a node.
  std::deque<std::uint32_t> queue;
  for (const auto& [byte, child] : nodes_[0].next) queue.push_back(child);
  while (!queue.empty()) {
    const std::uint32_t node = queue.front();
    queue.pop_front();
    for (const auto& [byte, child] : nodes_[node].next) {
      std::uint32_t fail = nodes_[node].fail;
      while (fail != 0 && childOf(fail, byte) == 0) fail = nodes_[fail].fail;
      std::uint32_t target = childOf(fail, byte);
      // For a child of the root, fail is 0 and the lookup finds the child itself; a link to itself
      // would make the walk down the fail links endless.
      if (target == child) target = 0;
      nodes_[child].fail = target;
      // The target is nearer the root, so its own outputLink is already set. With the literals
      // "abc" and "bc", the node of "abc" fails to that of "bc", which ends a literal and so
      // becomes the output link.
      nodes_[child].outputLink = nodes_[target].ends.empty() ? nodes_[target].outputLink : target;
      queue.push_back(child);
    }
  }

  // The table form: each transition one lookup, fail links followed once here.
  std::fill(std::begin(byteClass_), std::end(byteClass_), 0);
  classCount_ = 1;
  for (const Node& node : nodes_) {
    for (const auto& [byte, child] : node.next) {
      // Class 0 is left for bytes that occur in no literal. A class must fit in 8 bits, so
      // numbering stops at 256, and the check below then leaves the table empty.
      if (byteClass_[byte] == 0 && classCount_ < 256) byteClass_[byte] = static_cast<std::uint8_t>(classCount_++);
    }
  }
  table_.clear();
  reports_.clear();
  if (classCount_ < 256 && nodes_.size() * classCount_ <= kMostTableEntries) {
    // Breadth first, so that a node's fail node has its row already; the
    // rows hold node numbers until all are made.
    table_.assign(nodes_.size() * classCount_, 0);
    reports_.assign(nodes_.size(), 0);
    std::deque<std::uint32_t> order{0};
    while (!order.empty()) {
      const std::uint32_t node = order.front();
      order.pop_front();
      reports_[node] = !nodes_[node].ends.empty() || nodes_[node].outputLink != 0;
      std::uint32_t* row = &table_[node * classCount_];
      if (node != 0) {
        const std::uint32_t* failRow = &table_[nodes_[node].fail * classCount_];
        // A byte without a child here leads where it leads from the fail node, whose row already
        // includes its own fail links; the node's children then overwrite their classes.
        std::copy(failRow, failRow + classCount_, row);
      }
      for (const auto& [byte, child] : nodes_[node].next) {
        row[byteClass_[byte]] = child;
        order.push_back(child);
      }
    }
    // Storing the row offset saves a multiplication per byte. With 4 classes, node 3 that reports
    // becomes 12 * 2 + 1 = 25, read back as row 12 and node 12 / 4 = 3. The table limit keeps
    // these values far below 32 bits.
    for (std::uint32_t& entry : table_) entry = (entry * classCount_) << 1 | reports_[entry];
  }
}

bool WildcardSet::eachCandidate(std::string_view text, const std::function<bool(std::uint32_t)>& tryPattern) const {
  if (!starts_.empty() && starts_.walk(text, false, tryPattern)) return true;
  if (!ends_.empty() && ends_.walk(text, true, tryPattern)) return true;
  for (std::uint32_t number : unfiltered_) {
    if (tryPattern(number)) return true;
  }
  if (nodes_.size() <= 1) return false;
  std::uint32_t state = 0;
  // Offers the patterns of all literals that end at this place in the text, longest first. A
  // literal that occurs again offers its patterns again, so callers filter repeats through Tried.
  auto report = [&](std::uint32_t at) {
    for (std::uint32_t out = nodes_[at].ends.empty() ? nodes_[at].outputLink : at; out != 0;
         out = nodes_[out].outputLink) {
      for (std::uint32_t number : nodes_[out].ends) {
        if (tryPattern(number)) return true;
      }
    }
    return false;
  };
  if (!table_.empty()) {
    // Entries hold the next node's row and, in the lowest bit, whether it reports.
    std::uint32_t row = 0;
    for (unsigned char byte : text) {
      const std::uint32_t entry = table_[row + byteClass_[byte]];
      row = entry >> 1;
      if ((entry & 1) != 0 && report(row / classCount_)) return true;
    }
    return false;
  }
  for (unsigned char byte : text) {
    std::uint32_t next = childOf(state, byte);
    // Shortens the matched suffix until it can be extended by this byte; at the root without a
    // child next stays 0, and the scan goes on from there.
    while (next == 0 && state != 0) {
      state = nodes_[state].fail;
      next = childOf(state, byte);
    }
    state = next;
    if (report(state)) return true;
  }
  return false;
}

namespace {

// The patterns tried on one text, so that a fixed part met twice costs one try.
class Tried {
 public:
  bool firstTime(std::uint32_t number) {
    if (std::find(numbers_.begin(), numbers_.end(), number) != numbers_.end()) return false;
    numbers_.push_back(number);
    return true;
  }

 private:
  std::vector<std::uint32_t> numbers_;
};

}  // namespace

bool WildcardSet::matchesAny(std::string_view text) const {
  thread_local std::vector<char32_t> characters;
  bool decoded = false;
  Tried tried;
  return eachCandidate(text, [&](std::uint32_t number) {
    const WildcardPattern& p = patterns_[number];
    if (!p.hasWildcards()) return true;  // the walk found the whole text
    if (!tried.firstTime(number)) return false;
    // Decoding waits for the first wildcard candidate, so a text that meets no key is never
    // decoded. The buffer outlives the call, and decoded tells whether it holds this text yet.
    if (!decoded) {
      decodeCharacters(text, characters);
      decoded = true;
    }
    return p.matchesCharacters(characters);
  });
}

bool WildcardSet::forEachMatch(std::string_view text, const std::function<void(std::uint32_t)>& found) const {
  // This buffer belongs to the call, so it stays intact if found itself matches another text.
  std::vector<char32_t> characters;
  decodeCharacters(text, characters);
  Tried tried;
  bool any = false;
  eachCandidate(text, [&](std::uint32_t number) {
    if (!tried.firstTime(number)) return false;
    const WildcardPattern& p = patterns_[number];
    if (!p.hasWildcards() || p.matchesCharacters(characters)) {
      found(number);
      any = true;
    }
    return false;  // on to the next
  });
  return any;
}

}  // namespace platform
