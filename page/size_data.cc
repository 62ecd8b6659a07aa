#include "page/size_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "platform/spread_work.h"
#include "snapshot/shared_files.h"

namespace {

// Allocation units worth trying: 512 bytes (a sector) to 1 MiB.
constexpr std::array<std::int64_t, 12> kUnits = {512,    1024,    2048,    4096,     8192,     16384,
                                                 32768,  65536,   131072,  262144,   524288,   1048576};

// The units are powers of two: rounding up is a mask.
std::int64_t byDefaultRule(std::int64_t length, std::int64_t unit) {
  return length > std::numeric_limits<std::int64_t>::max() - unit ? length : (length + unit - 1) & ~(unit - 1);
}

// A file's size on disk as the page takes it; nothing when its length is unknown.
bool onDisk(const FileRecord& file, std::int64_t* bytes) {
  if (!file.hasSize()) return false;
  *bytes = file.allocatedSize();
  return true;
}

std::size_t digits(std::uint64_t n) {
  std::size_t count = 1;
  while (n >= 10) {
    n /= 10;
    ++count;
  }
  return count;
}

void appendNumber(std::string& out, std::uint64_t n) {
  if (!out.empty() && out.back() != '[') out += ',';
  char digitsOf[20];
  auto [end, error] = std::to_chars(std::begin(digitsOf), std::end(digitsOf), n);
  out.append(digitsOf, end);
}

// The folders are shared out among a few threads, in runs of neighbours;
// each run's figures and text are joined in order, so the result is the
// same however many there are.
struct FolderRuns {
  explicit FolderRuns(std::size_t folders)
      : count(platform::spreadParts(folders, std::clamp(platform::usableCores(), 1u, 8u), 2048)), total(folders) {}
  std::size_t begin(std::size_t run) const { return total * run / count; }
  std::size_t count;
  std::size_t total;
};

// What the choice of the unit and of the form needs, for some of the folders.
struct OnDiskCounts {
  std::array<std::size_t, kUnits.size()> exceptions{};     // files whose size on disk the unit's rule misses
  std::array<std::size_t, kUnits.size()> sparseLengths{};  // the sparse form's length with each unit
  std::size_t denseLength = 0;
};

OnDiskCounts countOnDisk(const std::vector<FolderRecord>& folders, std::size_t begin, std::size_t end) {
  OnDiskCounts counts;
  for (std::size_t id = begin; id < end; ++id) {
    const std::vector<FileRecord>& files = folders[id].files;
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::int64_t bytes = 0;
      const bool known = onDisk(files[i], &bytes);
      counts.denseLength += digits(known ? static_cast<std::uint64_t>(bytes) : 0) + 1;
      if (!known) continue;
      const std::size_t entryLength = digits(id) + digits(i) + digits(static_cast<std::uint64_t>(bytes)) + 3;
      for (std::size_t u = 0; u < kUnits.size(); ++u) {
        if (bytes != byDefaultRule(files[i].size(), kUnits[u])) {
          ++counts.exceptions[u];
          counts.sparseLengths[u] += entryLength;
        }
      }
    }
  }
  return counts;
}

// The entries of some of the folders, each number after a comma.
std::string onDiskText(const std::vector<FolderRecord>& folders, std::size_t begin, std::size_t end, bool dense,
                       std::int64_t unit, std::size_t length) {
  std::string out;
  out.reserve(length);
  auto append = [&out](std::uint64_t n) {
    char digitsOf[20];
    auto [last, error] = std::to_chars(std::begin(digitsOf), std::end(digitsOf), n);
    out += ',';
    out.append(digitsOf, last);
  };
  for (std::size_t id = begin; id < end; ++id) {
    const std::vector<FileRecord>& files = folders[id].files;
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::int64_t bytes = 0;
      const bool known = onDisk(files[i], &bytes);
      if (dense) {
        append(known ? static_cast<std::uint64_t>(bytes) : 0);
      } else if (known && bytes != byDefaultRule(files[i].size(), unit)) {
        append(id);
        append(i);
        append(static_cast<std::uint64_t>(bytes));
      }
    }
  }
  return out;
}

// The unit with the fewest exceptions to its rule, and the shorter of the two
// forms with it: every file's size on disk, or only the exceptions'.
std::pair<std::int64_t, std::string> onDiskEntries(const std::vector<FolderRecord>& folders) {
  const FolderRuns runs(folders.size());
  std::vector<OnDiskCounts> counted(runs.count);
  platform::spreadWork(
      runs.count, [&](std::size_t r, bool) { counted[r] = countOnDisk(folders, runs.begin(r), runs.begin(r + 1)); });
  OnDiskCounts all;
  for (const OnDiskCounts& c : counted) {
    all.denseLength += c.denseLength;
    for (std::size_t u = 0; u < kUnits.size(); ++u) {
      all.exceptions[u] += c.exceptions[u];
      all.sparseLengths[u] += c.sparseLengths[u];
    }
  }
  std::size_t best = 3;  // 4 KiB, the usual block, when nothing tells
  for (std::size_t u = 0; u < kUnits.size(); ++u) {
    if (all.exceptions[u] < all.exceptions[best]) best = u;
  }
  const std::int64_t unit = kUnits[best];
  // Measured first: the shorter of the two forms is written.
  const bool dense = all.denseLength < all.sparseLengths[best];
  std::vector<std::string> texts(runs.count);
  platform::spreadWork(runs.count, [&](std::size_t r, bool) {
    const OnDiskCounts& c = counted[r];
    texts[r] = onDiskText(folders, runs.begin(r), runs.begin(r + 1), dense, unit,
                          dense ? c.denseLength : c.sparseLengths[best]);
  });
  std::string out = dense ? "\"onDiskDense\":[" : "\"onDisk\":[";
  out.reserve(out.size() + (dense ? all.denseLength : all.sparseLengths[best]) + 1);
  for (std::string& text : texts) {
    out.append(text, out.back() == '[' && !text.empty() ? 1 : 0);
    std::string().swap(text);  // the whole text is not held twice
  }
  out += ']';
  return {unit, out};
}

std::string sharedEntries(const std::vector<FolderRecord>& folders) {
  std::string out = "\"shared\":[";
  bool first = true;
  for (const SharedFileGroup& group : sharedFileGroups(folders)) {
    if (!first) out += ',';
    first = false;
    std::string entry = "[";
    appendNumber(entry, group.linkCount);
    for (const FileName& name : group.names) {
      appendNumber(entry, name.folder);
      appendNumber(entry, name.position);
    }
    out += entry + ']';
  }
  out += ']';
  return out;
}

std::string sameFolderEntries(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sameFolders) {
  std::string out = "\"sameFolder\":[";
  for (std::size_t i = 0; i < sameFolders.size(); ++i) {
    if (i > 0) out += ',';
    out += '[' + std::to_string(sameFolders[i].first) + ',' + std::to_string(sameFolders[i].second) + ']';
  }
  out += ']';
  return out;
}

}  // namespace

std::string sizeDataBlock(const std::vector<FolderRecord>& folders,
                          const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sameFolders) {
  const auto [unit, onDisk] = onDiskEntries(folders);
  return "<script type=\"application/json\" id=\"size_data\">{\"unit\":" + std::to_string(unit) + "," + onDisk + "," +
         sharedEntries(folders) + "," + sameFolderEntries(sameFolders) + "}</script>\n";
}
