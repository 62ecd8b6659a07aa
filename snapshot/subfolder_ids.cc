/*
 * Finds each folder's parent by path and lays the children out in one flat array. A first parallel
 * pass hashes the full paths, the sorted hashes then serve as a lookup table, and a second
 * parallel pass looks up each parent path in it. A serial counting sort by parent fills starts_
 * and ids_, which of() reads.
 */
#include "snapshot/subfolder_ids.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/process.h"
#include "platform/spread_work.h"

namespace {

std::size_t hashOf(std::string_view path) { return std::hash<std::string_view>()(path); }

}  // namespace

SubfolderIds::SubfolderIds(const std::vector<FolderRecord>& content, int startIndex) {
  const std::size_t n = content.size();
  // Both passes read the records only, each folder on its own: they are
  // shared out among a few threads.
  const std::size_t parts = platform::spreadParts(n, std::clamp(platform::usableCores(), 1u, 8u), 4096);
  // Neighbouring parts meet without gap or overlap, so no two threads write the same element: 10
  // folders in 3 parts give 0-3, 3-6 and 6-10.
  auto partBegin = [&](std::size_t p) { return n * p / parts; };
  std::vector<std::pair<std::size_t, std::uint32_t>> byHash(n);  // hash of a full path, its position
  platform::spreadWork(parts, [&](std::size_t p, bool) {
    std::string fullPath;  // one text for every folder's: no allocation each
    for (std::size_t i = partBegin(p); i < partBegin(p + 1); ++i) {
      content[i].writeFullPath(&fullPath);
      byHash[i] = {hashOf(fullPath), static_cast<std::uint32_t>(i)};
    }
  });
  // Equal hashes are ordered by position, so the first of two folders with the same path is found
  // first.
  std::sort(byHash.begin(), byHash.end());

  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> parentOf(n, kNone);
  platform::spreadWork(parts, [&](std::size_t p, bool) {
    std::string fullPath;
    for (std::size_t i = partBegin(p); i < partBegin(p + 1); ++i) {
      if (content[i].name.empty()) continue;
      const std::string& parentPath = content[i].path;
      const std::size_t hash = hashOf(parentPath);
      // Position 0 lands on the first entry of this hash; comparing the paths then rules out
      // collisions.
      auto candidate = std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(hash, std::uint32_t{0}));
      for (; candidate != byHash.end() && candidate->first == hash; ++candidate) {
        content[candidate->second].writeFullPath(&fullPath);
        if (fullPath == parentPath) {
          parentOf[i] = candidate->second;
          break;
        }
      }
    }
  });
  std::vector<std::pair<std::size_t, std::uint32_t>>().swap(byHash);

  starts_.assign(n + 1, 0);
  for (std::uint32_t parent : parentOf) {
    // Counted one slot to the right, so that the running sum gives start offsets: 2, 0 and 1
    // children become 0, 2, 2, 3.
    if (parent != kNone) ++starts_[parent + 1];
  }
  for (std::size_t i = 0; i < n; ++i) starts_[i + 1] += starts_[i];
  ids_.resize(starts_[n]);
  std::vector<std::uint32_t> filled(starts_.begin(), starts_.end() - 1);
  // Going through i in ascending order keeps each parent's list ascending.
  for (std::size_t i = 0; i < n; ++i) {
    if (parentOf[i] != kNone) ids_[filled[parentOf[i]]++] = startIndex + static_cast<int>(i);
  }
}
