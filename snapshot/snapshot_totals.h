#pragma once

#include <cstdint>
#include <vector>

#include "snapshot/records.h"

// What a snapshot holds in all, counted as the page counts it: a file with
// several names in the snapshot (hard links, a folder reached at two
// places) adds its bytes once; folders' own entries add nothing. Every
// total a person reads (the page's placeholders, the command line's summary)
// comes from here, so that all agree with the page and with du.
struct SnapshotTotals {
  std::uint64_t folders = 0;  // the root included
  std::uint64_t files = 0;    // every name, files whose details could not be read included
  // Byte sums stop at the largest 64-bit value rather than wrap.
  std::uint64_t apparentBytes = 0;  // lengths (du --apparent-size -b); unread files count 0
  std::uint64_t bytesOnDisk = 0;    // allocated blocks (du -B1); unknown counts 0
  // The bytes the further names of shared files would add if each name
  // counted (apparent sizes): what counting them once saves.
  std::uint64_t sharedBytesSaved = 0;
};

SnapshotTotals snapshotTotals(const std::vector<FolderRecord>& folders);
