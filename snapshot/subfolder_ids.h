#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "snapshot/records.h"

// The IDs of each folder's direct subfolders, ascending (a folder's ID is
// startIndex + its position in the records): a folder is the
// subfolder of the listed folder whose full path is its parent path (the
// first such folder, should two have the same). The root's parent lies
// outside the snapshot, so the root is in no list. Kept compact, one entry
// per folder: full paths are only hashed here, and each one is made again
// where it is needed, so that they are never all held at once.
class SubfolderIds {
 public:
  SubfolderIds(const std::vector<FolderRecord>& content, int startIndex);

  // The IDs of folder i's subfolders.
  std::span<const int> of(std::size_t i) const {
    return std::span<const int>(ids_.data() + starts_[i], starts_[i + 1] - starts_[i]);
  }

 private:
  std::vector<std::uint32_t> starts_;  // folder i's IDs lie at [starts_[i], starts_[i + 1]) in ids_
  std::vector<int> ids_;
};
