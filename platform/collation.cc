// The system's collation with one adjustment: collators give hyphens and
// apostrophes a weight of their own, so "a-b" would sort before "ab" (ICU),
// or weigh them by rules of their own (Windows). No option makes them count
// only on otherwise equal texts without breaking another rule, so each key
// has two parts: the system's key of the text with those characters removed,
// then (only when the text holds any) a mask that marks them, in which they
// sort after every other character.
#include "platform/collation.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/locale.h"
#include "platform/spread_work.h"
#include "platform/system_collator.h"
#include "platform/utf16_text.h"

namespace platform {
namespace {

bool countsOnlyOnTies(char16_t c) { return c == u'-' || c == u'\'' || c == u'\u2019'; }

// Mask bytes: every other character, then the tie-only ones after it.
constexpr char kOrdinaryMark = 1;
constexpr char kTieOnlyMark = 2;

// How often the calling thread asks whether to stop, and the threads that
// make keys look whether it was told to: a fraction of a millisecond's work
// each, even for long paths on a busy core shared by several threads.
constexpr std::size_t kKeysBetweenStopChecks = 64;
constexpr std::size_t kComparisonsBetweenStopChecks = 16384;

struct Stopped {};

// First parts of the keys (the masks are made only where they decide) for
// texts[begin, end) into one buffer; offsets has end - begin + 1 entries.
// stopped is shared by the threads that make keys; check is asked only on
// the calling thread (null on the others).
void makeKeys(const std::vector<std::string_view>& texts, std::size_t begin, std::size_t end,
              CollationKeyMaker& maker, KeyTextTransform transform, std::string* buffer,
              std::vector<std::size_t>* offsets, std::atomic<bool>* stopped, const StopCheck* check) {
  offsets->clear();
  offsets->reserve(end - begin + 1);
  offsets->push_back(0);
  // Reserved once, generously: a buffer that grows would copy itself and
  // leave its old blocks behind; untouched reserved pages cost nothing.
  std::size_t textBytes = 0;
  for (std::size_t i = begin; i < end; ++i) textBytes += texts[i].size();
  buffer->reserve(textBytes * 4 + (end - begin) * 16);
  std::string keyText;
  for (std::size_t i = begin; i < end; ++i) {
    if ((i - begin) % kKeysBetweenStopChecks == 0) {
      if (check && (*check)()) *stopped = true;
      if (stopped->load(std::memory_order_relaxed)) return;
    }
    if (transform) {
      keyText.clear();
      transform(texts[i], &keyText);
      maker.appendSystemPart(keyText, buffer);
    } else {
      maker.appendSystemPart(texts[i], buffer);
    }
    offsets->push_back(buffer->size());
  }
}

// The system's key of the text, or, where it gives none (no collation data,
// or a text it refuses), the key of code unit order; either ends in one zero byte.
void appendSystemKey(SystemCollator& collator, std::u16string_view text, std::string* key) {
  if (collator.appendKey(text, key)) return;
  for (char16_t unit : text) {
    key->push_back(static_cast<char>((unit >> 8) + 1));
    key->push_back(static_cast<char>(unit & 0xff));
  }
  key->push_back('\0');
}

}  // namespace

CollationKeyMaker::CollationKeyMaker(const std::string& localeId) : collator_(SystemCollator::open(localeId)) {}

CollationKeyMaker::CollationKeyMaker(const CollationKeyMaker& other) : collator_(other.collator_->clone()) {}

CollationKeyMaker::~CollationKeyMaker() = default;

CollationKeyMaker CollationKeyMaker::forUser() { return CollationKeyMaker(userLocaleId(LocaleCategory::Collation)); }

bool CollationKeyMaker::prepare(std::string_view text) {
  text16_.clear();
  appendUtf16(text, &text16_);
  stripped_.clear();
  bool anyTieOnly = false;
  for (char16_t unit : text16_) {
    if (countsOnlyOnTies(unit)) {
      anyTieOnly = true;
    } else {
      stripped_.push_back(unit);
    }
  }
  return anyTieOnly;
}

void CollationKeyMaker::appendKey(std::string_view text, std::string* key) {
  const bool anyTieOnly = prepare(text);
  // The key ends in its one zero byte, so whatever follows only breaks ties.
  appendSystemKey(*collator_, anyTieOnly ? stripped_ : text16_, key);
  if (anyTieOnly) {
    for (char16_t unit : text16_) key->push_back(countsOnlyOnTies(unit) ? kTieOnlyMark : kOrdinaryMark);
  }
}

void CollationKeyMaker::appendSystemPart(std::string_view text, std::string* key) {
  const bool anyTieOnly = prepare(text);
  appendSystemKey(*collator_, anyTieOnly ? stripped_ : text16_, key);
}

void CollationKeyMaker::appendTieMask(std::string_view text, std::string* key) {
  std::u16string text16;
  appendUtf16(text, &text16);
  if (std::none_of(text16.begin(), text16.end(), countsOnlyOnTies)) return;
  for (char16_t unit : text16) key->push_back(countsOnlyOnTies(unit) ? kTieOnlyMark : kOrdinaryMark);
}

namespace {

// Orders indexes into texts by their keys: the first parts, then (for the
// rare pairs those do not decide) the whole keys, then the texts' bytes, then
// the indexes, so that the order is total and any way of sorting gives it.
// Each thread needs its own: it keeps scratch texts.
class KeyOrder {
 public:
  KeyOrder(const std::vector<std::string_view>& texts, const std::vector<std::string_view>& keys,
           KeyTextTransform transform)
      : texts_(texts), keys_(keys), transform_(transform) {}

  bool operator()(std::uint32_t a, std::uint32_t b) {
    const std::string_view ka = keys_[a], kb = keys_[b];
    int c = ka.substr(0, kb.size()).compare(kb.substr(0, ka.size()));
    if (c != 0) return c < 0;
    appendWholeKey(a, &wholeA_);
    appendWholeKey(b, &wholeB_);
    c = wholeA_.compare(wholeB_);
    if (c != 0) return c < 0;
    c = texts_[a].compare(texts_[b]);
    return c != 0 ? c < 0 : a < b;
  }

 private:
  void appendWholeKey(std::uint32_t i, std::string* whole) {
    whole->assign(keys_[i]);
    if (transform_) {
      keyText_.clear();
      transform_(texts_[i], &keyText_);
      CollationKeyMaker::appendTieMask(keyText_, whole);
    } else {
      CollationKeyMaker::appendTieMask(texts_[i], whole);
    }
  }

  const std::vector<std::string_view>& texts_;
  const std::vector<std::string_view>& keys_;
  KeyTextTransform transform_;
  std::string wholeA_, wholeB_, keyText_;
};

// KeyOrder that gives up (throws Stopped) when told to: the calling thread
// asks check now and then, the others look at stopped.
class StoppableKeyOrder {
 public:
  StoppableKeyOrder(KeyOrder order, std::atomic<bool>* stopped, const StopCheck* check)
      : order_(std::move(order)), stopped_(stopped), check_(check) {}

  bool operator()(std::uint32_t a, std::uint32_t b) {
    if (++comparisons_ % kComparisonsBetweenStopChecks == 0) {
      if (check_ && (*check_)()) *stopped_ = true;
      if (stopped_->load(std::memory_order_relaxed)) throw Stopped();
    }
    return order_(a, b);
  }

 private:
  KeyOrder order_;
  std::atomic<bool>* stopped_;
  const StopCheck* check_;
  std::size_t comparisons_ = 0;
};

}  // namespace

std::vector<std::uint32_t> collationOrder(const std::vector<std::string_view>& texts,
                                          CollationKeyMaker& maker, unsigned threads,
                                          KeyTextTransform transform, const StopCheck* stop) {
  const std::size_t n = texts.size();
  std::atomic<bool> stopped{false};
  constexpr std::size_t kTextsPerThread = 4096;
  const std::size_t chunks = spreadParts(n, threads, kTextsPerThread);
  auto chunkBegin = [&](std::size_t c) { return n * c / chunks; };

  // Each chunk's keys are made, and its indexes sorted, on a thread of its
  // own; the sorted chunks are then merged pairwise, on threads as well.
  std::vector<std::string> buffers(chunks);
  std::vector<std::vector<std::size_t>> offsets(chunks);
  std::vector<std::string_view> keys(n);
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  platform::spreadWork(chunks, [&](std::size_t c, bool callingThread) {
    const StopCheck* check = callingThread ? stop : nullptr;
    std::optional<CollationKeyMaker> copy;
    if (!callingThread) copy.emplace(maker);
    const std::size_t begin = chunkBegin(c), end = chunkBegin(c + 1);
    makeKeys(texts, begin, end, copy ? *copy : maker, transform, &buffers[c], &offsets[c], &stopped, check);
    if (stopped) return;
    for (std::size_t i = 0; i + 1 < offsets[c].size(); ++i) {
      keys[begin + i] = std::string_view(buffers[c]).substr(offsets[c][i], offsets[c][i + 1] - offsets[c][i]);
    }
    try {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin), order.begin() + static_cast<std::ptrdiff_t>(end),
                StoppableKeyOrder(KeyOrder(texts, keys, transform), &stopped, check));
    } catch (const Stopped&) {
      stopped = true;
    }
  });
  // Runs of the order, sorted each: [bounds[r], bounds[r + 1]).
  std::vector<std::size_t> bounds;
  for (std::size_t c = 0; c <= chunks; ++c) bounds.push_back(chunkBegin(c));
  std::vector<std::uint32_t> merged;
  if (chunks > 1) merged.resize(n);
  while (!stopped && bounds.size() > 2) {
    const std::size_t runs = bounds.size() - 1;
    platform::spreadWork((runs + 1) / 2, [&](std::size_t pair, bool callingThread) {
      const std::size_t first = bounds[2 * pair], middle = bounds[std::min(2 * pair + 1, runs)];
      const std::size_t last = bounds[std::min(2 * pair + 2, runs)];
      auto at = [](std::vector<std::uint32_t>& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
      try {
        std::merge(at(order, first), at(order, middle), at(order, middle), at(order, last), at(merged, first),
                   StoppableKeyOrder(KeyOrder(texts, keys, transform), &stopped, callingThread ? stop : nullptr));
      } catch (const Stopped&) {
        stopped = true;
      }
    });
    order.swap(merged);
    std::vector<std::size_t> joined;
    for (std::size_t r = 0; r < runs; r += 2) joined.push_back(bounds[r]);
    joined.push_back(n);
    bounds.swap(joined);
  }
  if (stopped) return {};
  return order;
}

}  // namespace platform
