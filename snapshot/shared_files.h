#pragma once

#include <cstdint>
#include <vector>

#include "snapshot/records.h"

// The files of a snapshot that it holds under two or more names (hard
// links, or one folder reached at two places), found by device and inode.

// One name of a file: its folder's ID (index in the records) and its
// position among that folder's files.
struct FileName {
  std::uint32_t folder = 0;
  std::uint32_t position = 0;
  bool operator==(const FileName&) const = default;
  auto operator<=>(const FileName&) const = default;
};

struct SharedFileGroup {
  // Names on the file system, never fewer than the snapshot holds (a file
  // reached twice through a bind mount has one link and two names here).
  std::uint32_t linkCount = 0;
  std::vector<FileName> names;  // two or more, ascending
};

// Every file with two or more names in the snapshot, ordered by its first name.
std::vector<SharedFileGroup> sharedFileGroups(const std::vector<FolderRecord>& folders);
