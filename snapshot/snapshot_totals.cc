/*
 * Sums a snapshot's files and bytes, counting a file with several names under each name but its
 * bytes only once. The names to leave out are collected and sorted before the parallel part
 * starts. Each part then only reads that list and writes its own Sums slot, so no lock is needed,
 * and the slots are added up at the end.
 */
#include "snapshot/snapshot_totals.h"

#include <algorithm>
#include <vector>

#include "platform/process.h"
#include "platform/spread_work.h"
#include "snapshot/byte_sum.h"
#include "snapshot/shared_files.h"

namespace {

void addSaturating(std::uint64_t& sum, std::uint64_t bytes) { sum = plusSaturating(sum, bytes); }

// A negative value would turn into a huge unsigned one, so callers must pass zero or more.
void addSaturating(std::uint64_t& sum, std::int64_t value) { addSaturating(sum, static_cast<std::uint64_t>(value)); }

}  // namespace

SnapshotTotals snapshotTotals(const std::vector<FolderRecord>& folders) {
  SnapshotTotals totals;
  totals.folders = folders.size();
  // Of each shared file the first name counts, the further ones do not.
  std::vector<FileName> further;
  for (const SharedFileGroup& group : sharedFileGroups(folders)) {
    const FileRecord& first = folders[group.names.front().folder].files[group.names.front().position];
    for (std::size_t i = 1; i < group.names.size(); ++i) {
      further.push_back(group.names[i]);
      // Added once per further name: a file of 5000 bytes with three names saves 10000.
      addSaturating(totals.sharedBytesSaved, first.size());
    }
  }
  // Folder, then position is also the order in which the loop below meets the files, so one cursor
  // per part is enough.
  std::sort(further.begin(), further.end());
  // The files are summed on a few threads, each over its own run of folders:
  // saturating sums of sizes give the same total in any grouping.
  struct Sums {
    std::uint64_t files = 0, apparentBytes = 0, bytesOnDisk = 0;
  };
  const std::size_t n = folders.size();
  const std::size_t parts = platform::spreadParts(n, std::clamp(platform::usableCores(), 1u, 8u), 4096);
  std::vector<Sums> sums(parts);
  platform::spreadWork(parts, [&](std::size_t p, bool) {
    // Neighbouring parts share a bound, so no folder is missed or counted twice: 10 folders in 3
    // parts give 0-3, 3-6 and 6-10, ends excluded.
    const auto begin = static_cast<std::uint32_t>(n * p / parts);
    const auto end = static_cast<std::uint32_t>(n * (p + 1) / parts);
    Sums& sum = sums[p];
    auto next = std::lower_bound(further.begin(), further.end(), FileName{begin, 0});
    for (std::uint32_t id = begin; id < end; ++id) {
      const std::vector<FileRecord>& files = folders[id].files;
      sum.files += files.size();
      for (std::uint32_t i = 0; i < files.size(); ++i) {
        if (next != further.end() && *next == FileName{id, i}) {
          ++next;
          continue;
        }
        addSaturating(sum.apparentBytes, files[i].size());
        addSaturating(sum.bytesOnDisk, files[i].allocatedSize());
      }
    }
  });
  for (const Sums& sum : sums) {
    totals.files += sum.files;
    addSaturating(totals.apparentBytes, sum.apparentBytes);
    addSaturating(totals.bytesOnDisk, sum.bytesOnDisk);
  }
  return totals;
}
