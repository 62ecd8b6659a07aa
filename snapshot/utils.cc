#include "snapshot/utils.h"

#include <limits>

#include "platform/collation.h"
#include "snapshot/worker_pool.h"

std::int64_t Utils::ToUnixTimestamp(const std::timespec& t) {
  // tv_nsec is never negative, so a time before 1970 with a fraction has
  // tv_sec one below the value rounded toward zero.
  std::int64_t seconds = static_cast<std::int64_t>(t.tv_sec);
  if (seconds < 0 && t.tv_nsec > 0) ++seconds;
  return seconds;
}

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::int64_t Utils::ParseLong(std::string_view s) {
  std::size_t i = 0, end = s.size();
  while (i < end && IsWhite(s[i])) ++i;
  while (end > i && IsWhite(s[end - 1])) --end;
  bool negative = false;
  if (i < end && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == end) return 0;
  // Accumulate toward the sign so that the lowest value fits too.
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (; i < end; ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return 0;
    int digit = c - '0';
    if (negative) {
      if (value < (kMin + digit) / 10) return 0;
      value = value * 10 - digit;
    } else {
      if (value > (kMax - digit) / 10) return 0;
      value = value * 10 + digit;
    }
  }
  return value;
}

namespace {

// A space sorts where the digit 1 would and a full stop where 2 would:
// after the separator and all other punctuation, before any letter. Only the
// keys see the replaced text; the paths themselves stay untouched, so names
// that hold "|" come back exactly.
void ReplaceSpacesAndFullStops(std::string_view path, std::string* keyText) {
  for (char c : path) {
    if (c == ' ') {
      keyText->append("1|1");
    } else if (c == '.') {
      keyText->append("2|2");
    } else {
      keyText->push_back(c);
    }
  }
}

}  // namespace

std::vector<std::uint32_t> Utils::SnapshotOrder(const std::vector<std::string_view>& paths, unsigned threads,
                                                const std::function<bool()>* stop) {
  platform::CollationKeyMaker maker = platform::CollationKeyMaker::ForUser();
  return platform::CollationOrder(paths, maker, threads, &ReplaceSpacesAndFullStops, stop);
}

std::vector<std::string>& Utils::SortDirList(std::vector<std::string>& lstDirs) {
  std::vector<std::uint32_t> order;
  {
    std::vector<std::string_view> texts(lstDirs.begin(), lstDirs.end());
    order = SnapshotOrder(texts, defaultScanThreads());
  }
  std::vector<std::string> sorted;
  sorted.reserve(lstDirs.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(lstDirs[i]));
  lstDirs.swap(sorted);
  return lstDirs;
}
