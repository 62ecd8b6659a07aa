// ICU collation with one adjustment: ICU gives hyphens and apostrophes a
// primary weight, so "a-b" would sort before "ab". No ICU attribute or
// tailoring makes them count only on otherwise equal texts without breaking
// another rule, so each key has two parts: the collator's key of the text with
// those characters removed, then (only when the text holds any) a mask that
// marks them, in which they sort after every other character.
#include "platform/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "platform/locale.h"

namespace platform {
namespace {

bool CountsOnlyOnTies(char16_t c) { return c == u'-' || c == u'\'' || c == u'\u2019'; }

// Mask bytes: every other character, then the tie-only ones after it.
constexpr char kOrdinaryMark = 1;
constexpr char kTieOnlyMark = 2;

UCollator* OpenCollator(const std::string& localeId) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* c = ucol_open(localeId.c_str(), &status);
  if (U_FAILURE(status)) {
    if (c) ucol_close(c);
    status = U_ZERO_ERROR;
    c = ucol_open("", &status);
  }
  return c;
}

// Keys for texts[begin, end) into one buffer; offsets has end - begin + 1 entries.
// How often the calling thread asks whether to stop.
constexpr std::size_t kKeysBetweenStopChecks = 1024;
constexpr std::size_t kComparisonsBetweenStopChecks = 16384;

struct Stopped {};

// stopped is shared by the threads that make keys; check is asked only on
// the calling thread (null on the others).
void MakeKeys(const std::vector<std::string_view>& texts, std::size_t begin, std::size_t end,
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
      maker.AppendKey(keyText, buffer);
    } else {
      maker.AppendKey(texts[i], buffer);
    }
    offsets->push_back(buffer->size());
  }
}

}  // namespace

CollationKeyMaker::CollationKeyMaker(const std::string& icuLocaleId)
    : collator_(OpenCollator(icuLocaleId)) {}

CollationKeyMaker CollationKeyMaker::ForUser() {
  return CollationKeyMaker(UserLocaleId(LocaleCategory::Collation));
}

CollationKeyMaker::CollationKeyMaker(const CollationKeyMaker& other) {
  UErrorCode status = U_ZERO_ERROR;
  collator_ = other.collator_ ? ucol_clone(other.collator_, &status) : nullptr;
  if (U_FAILURE(status)) {
    if (collator_) ucol_close(collator_);
    collator_ = OpenCollator("");
  }
}

CollationKeyMaker::~CollationKeyMaker() {
  if (collator_) ucol_close(collator_);
}

void CollationKeyMaker::AppendKey(std::string_view text, std::string* key) {
  // UTF-16 never needs more units than UTF-8 has bytes.
  text16_.resize(std::max<std::size_t>(text.size(), 1));
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(text16_.data()), static_cast<int32_t>(text16_.size()),
                       &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  if (U_FAILURE(status)) length = 0;

  stripped_.clear();
  bool anyTieOnly = false;
  for (int32_t i = 0; i < length; ++i) {
    if (CountsOnlyOnTies(text16_[i])) {
      anyTieOnly = true;
    } else {
      stripped_.push_back(text16_[i]);
    }
  }
  const char16_t* source = anyTieOnly ? stripped_.data() : text16_.data();
  auto sourceLength = static_cast<int32_t>(anyTieOnly ? stripped_.size() : static_cast<std::size_t>(length));

  if (!collator_) {  // no collation data at all: fall back to code unit order
    for (int32_t i = 0; i < sourceLength; ++i) {
      key->push_back(static_cast<char>((source[i] >> 8) + 1));
      key->push_back(static_cast<char>(source[i] & 0xff));
    }
    key->push_back('\0');
  } else {
    if (buffer_.size() < 64) buffer_.resize(256);
    int32_t needed = ucol_getSortKey(collator_, reinterpret_cast<const UChar*>(source), sourceLength,
                                     buffer_.data(), static_cast<int32_t>(buffer_.size()));
    if (needed > static_cast<int32_t>(buffer_.size())) {
      buffer_.resize(static_cast<std::size_t>(needed));
      needed = ucol_getSortKey(collator_, reinterpret_cast<const UChar*>(source), sourceLength,
                               buffer_.data(), static_cast<int32_t>(buffer_.size()));
    }
    // The key ends in its one zero byte, so whatever follows only breaks ties.
    key->append(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(needed));
  }

  if (anyTieOnly) {
    for (int32_t i = 0; i < length; ++i) {
      key->push_back(CountsOnlyOnTies(text16_[i]) ? kTieOnlyMark : kOrdinaryMark);
    }
  }
}

std::vector<std::uint32_t> CollationOrder(const std::vector<std::string_view>& texts,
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
    MakeKeys(texts, 0, n, maker, transform, &buffers[0], &offsets[0], &stopped, stop);
  } else {
    std::vector<std::thread> workers;
    for (std::size_t c = 1; c < chunks; ++c) {
      try {
        workers.emplace_back([&, c, copy = CollationKeyMaker(maker)]() mutable {
          MakeKeys(texts, chunkBegin(c), chunkBegin(c + 1), copy, transform, &buffers[c], &offsets[c], &stopped,
                   nullptr);
        });
      } catch (const std::system_error&) {
        // The system refuses another thread (a limit on processes): this one does the chunk.
        MakeKeys(texts, chunkBegin(c), chunkBegin(c + 1), maker, transform, &buffers[c], &offsets[c], &stopped,
                 stop);
      }
    }
    MakeKeys(texts, 0, chunkBegin(1), maker, transform, &buffers[0], &offsets[0], &stopped, stop);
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
  std::size_t comparisons = 0;
  try {
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (stop && ++comparisons % kComparisonsBetweenStopChecks == 0 && (*stop)()) throw Stopped();
      int c = keys[a].compare(keys[b]);
      if (c != 0) return c < 0;
      return texts[a] < texts[b];
    });
  } catch (const Stopped&) {
    return {};
  }
  return order;
}

}  // namespace platform
