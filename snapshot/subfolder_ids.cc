#include "snapshot/subfolder_ids.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

namespace {

std::size_t hashOf(std::string_view path) { return std::hash<std::string_view>()(path); }

}  // namespace

SubfolderIds::SubfolderIds(const std::vector<FolderRecord>& content, int startIndex) {
  const std::size_t n = content.size();
  std::vector<std::pair<std::size_t, std::uint32_t>> byHash;  // hash of a full path, its position
  byHash.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    byHash.emplace_back(hashOf(content[i].fullPath()), static_cast<std::uint32_t>(i));
  }
  std::sort(byHash.begin(), byHash.end());

  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> parentOf(n, kNone);
  for (std::size_t i = 0; i < n; ++i) {
    if (content[i].name.empty()) continue;
    const std::string& parentPath = content[i].path;
    const std::size_t hash = hashOf(parentPath);
    auto candidate = std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(hash, std::uint32_t{0}));
    for (; candidate != byHash.end() && candidate->first == hash; ++candidate) {
      if (content[candidate->second].fullPath() == parentPath) {
        parentOf[i] = candidate->second;
        break;
      }
    }
  }
  std::vector<std::pair<std::size_t, std::uint32_t>>().swap(byHash);

  starts_.assign(n + 1, 0);
  for (std::uint32_t parent : parentOf) {
    if (parent != kNone) ++starts_[parent + 1];
  }
  for (std::size_t i = 0; i < n; ++i) starts_[i + 1] += starts_[i];
  ids_.resize(starts_[n]);
  std::vector<std::uint32_t> filled(starts_.begin(), starts_.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (parentOf[i] != kNone) ids_[filled[parentOf[i]]++] = startIndex + static_cast<int>(i);
  }
}
