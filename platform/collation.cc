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
#include <system_error>
#include <thread>

#include "platform/locale.h"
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

std::vector<std::uint32_t> collationOrder(const std::vector<std::string_view>& texts,
                                          CollationKeyMaker& maker, unsigned threads,
                                          KeyTextTransform transform, const StopCheck* stop) {
  const std::size_t n = texts.size();
  std::atomic<bool> stopped{false};
  constexpr std::size_t kTextsPerThread = 4096;
  std::size_t chunks = std::max<std::size_t>(1, std::min<std::size_t>(threads, n / kTextsPerThread));

  std::vector<std::string> buffers(chunks);
  std::vector<std::vector<std::size_t>> offsets(chunks);
  auto chunkBegin = [&](std::size_t c) { return n * c / chunks; };
  if (chunks == 1) {
    makeKeys(texts, 0, n, maker, transform, &buffers[0], &offsets[0], &stopped, stop);
  } else {
    std::vector<std::thread> workers;
    for (std::size_t c = 1; c < chunks; ++c) {
      try {
        workers.emplace_back([&, c, copy = CollationKeyMaker(maker)]() mutable {
          makeKeys(texts, chunkBegin(c), chunkBegin(c + 1), copy, transform, &buffers[c], &offsets[c], &stopped,
                   nullptr);
        });
      } catch (const std::system_error&) {
        // The system refuses another thread (a limit on processes): this one does the chunk.
        makeKeys(texts, chunkBegin(c), chunkBegin(c + 1), maker, transform, &buffers[c], &offsets[c], &stopped,
                 stop);
      }
    }
    makeKeys(texts, 0, chunkBegin(1), maker, transform, &buffers[0], &offsets[0], &stopped, stop);
    for (auto& w : workers) w.join();
  }
  if (stopped) return {};

  std::vector<std::string_view> keys(n);
  for (std::size_t c = 0; c < chunks; ++c) {
    std::size_t base = chunkBegin(c);
    for (std::size_t i = 0; i + 1 < offsets[c].size(); ++i) {
      keys[base + i] = std::string_view(buffers[c]).substr(offsets[c][i], offsets[c][i + 1] - offsets[c][i]);
    }
  }

  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  // Whole keys, for the rare pairs whose first parts alone do not decide.
  std::string wholeA, wholeB, keyText;
  auto appendWholeKey = [&](std::uint32_t i, std::string* whole) {
    whole->assign(keys[i]);
    if (transform) {
      keyText.clear();
      transform(texts[i], &keyText);
      CollationKeyMaker::appendTieMask(keyText, whole);
    } else {
      CollationKeyMaker::appendTieMask(texts[i], whole);
    }
  };
  std::size_t comparisons = 0;
  try {
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (stop && ++comparisons % kComparisonsBetweenStopChecks == 0 && (*stop)()) throw Stopped();
      const std::string_view ka = keys[a], kb = keys[b];
      int c = ka.substr(0, kb.size()).compare(kb.substr(0, ka.size()));
      if (c != 0) return c < 0;
      appendWholeKey(a, &wholeA);
      appendWholeKey(b, &wholeB);
      c = wholeA.compare(wholeB);
      if (c != 0) return c < 0;
      return texts[a] < texts[b];
    });
  } catch (const Stopped&) {
    return {};
  }
  return order;
}

}  // namespace platform
