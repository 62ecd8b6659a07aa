#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "snapshot/records.h"

// Which top-level subtrees of a snapshot get pages of their own when it is
// written as a set of pages (-split:N): for a snapshot of more than N files,
// each folder right below the root whose subtree holds more than N / 10 of
// them. The top page then holds the rest, down to those folders.
struct SubtreePage {
  std::uint32_t folder = 0;            // the top-level folder's ID in the snapshot
  std::vector<std::uint32_t> folders;  // its ID and those of every folder below it, ascending
  std::string fileName;                // in the folder of subtree pages (subtree_page_names.h)
};

// By ascending folder ID; none when splitAboveFiles is 0, the snapshot holds
// no more files than that, or no subtree is large enough.
std::vector<SubtreePage> planSplit(const std::vector<FolderRecord>& folders, std::uint64_t splitAboveFiles);
