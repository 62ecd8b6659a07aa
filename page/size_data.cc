#include "page/size_data.h"

#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <cstddef>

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

std::int64_t unitWithFewestExceptions(const std::vector<FolderRecord>& folders) {
  std::array<std::size_t, kUnits.size()> exceptions{};
  for (const FolderRecord& folder : folders) {
    for (const FileRecord& file : folder.files) {
      std::int64_t bytes = 0;
      if (!onDisk(file, &bytes)) continue;
      for (std::size_t u = 0; u < kUnits.size(); ++u) exceptions[u] += bytes != byDefaultRule(file.size(), kUnits[u]);
    }
  }
  std::size_t best = 3;  // 4 KiB, the usual block, when nothing tells
  for (std::size_t u = 0; u < kUnits.size(); ++u) {
    if (exceptions[u] < exceptions[best]) best = u;
  }
  return kUnits[best];
}

std::string onDiskEntries(const std::vector<FolderRecord>& folders, std::int64_t unit) {
  // Measured first: the shorter of the two forms is written.
  std::size_t sparseLength = 0, denseLength = 0;
  for (std::size_t id = 0; id < folders.size(); ++id) {
    const std::vector<FileRecord>& files = folders[id].files;
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::int64_t bytes = 0;
      const bool known = onDisk(files[i], &bytes);
      denseLength += digits(known ? static_cast<std::uint64_t>(bytes) : 0) + 1;
      if (known && bytes != byDefaultRule(files[i].size(), unit)) {
        sparseLength += digits(id) + digits(i) + digits(static_cast<std::uint64_t>(bytes)) + 3;
      }
    }
  }
  const bool dense = denseLength < sparseLength;
  std::string out = dense ? "\"onDiskDense\":[" : "\"onDisk\":[";
  out.reserve(out.size() + (dense ? denseLength : sparseLength) + 1);
  for (std::size_t id = 0; id < folders.size(); ++id) {
    const std::vector<FileRecord>& files = folders[id].files;
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::int64_t bytes = 0;
      const bool known = onDisk(files[i], &bytes);
      if (dense) {
        appendNumber(out, known ? static_cast<std::uint64_t>(bytes) : 0);
      } else if (known && bytes != byDefaultRule(files[i].size(), unit)) {
        appendNumber(out, id);
        appendNumber(out, i);
        appendNumber(out, static_cast<std::uint64_t>(bytes));
      }
    }
  }
  out += ']';
  return out;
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
  const std::int64_t unit = unitWithFewestExceptions(folders);
  return "<script type=\"application/json\" id=\"size_data\">{\"unit\":" + std::to_string(unit) + "," +
         onDiskEntries(folders, unit) + "," + sharedEntries(folders) + "," + sameFolderEntries(sameFolders) +
         "}</script>\n";
}
