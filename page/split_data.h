#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/snapshot_totals.h"

// What a page of a set made per subtree knows of the other pages, as one
// data block put after the records: a script element of type
// application/json with the id split_data, which no browser runs, so a
// custom template without the code that reads it shows each page on its own.
// Its keys, on the top page:
//   subtrees  one entry per folder whose subtree is on a page of its own, by
//             ascending folder ID: {"folder": its ID here, "link": the page,
//             relative to this one, "folders", "files", "bytes", "onDisk": the
//             subtree's totals, the folder itself included}
// and on a subtree page:
//   top       the top page, relative to this one
struct SubtreeLink {
  std::uint32_t folder = 0;
  std::string link;
  SnapshotTotals totals;
};

std::string topPageDataBlock(const std::vector<SubtreeLink>& subtrees);
std::string subtreePageDataBlock(std::string_view topLink);
