#include "snapshot/snapshot_totals.h"

#include <algorithm>
#include <limits>

#include "snapshot/shared_files.h"

namespace {

void addSaturating(std::uint64_t& sum, std::int64_t value) {
  const auto bytes = static_cast<std::uint64_t>(value);
  sum = bytes > std::numeric_limits<std::uint64_t>::max() - sum ? std::numeric_limits<std::uint64_t>::max()
                                                                 : sum + bytes;
}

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
      addSaturating(totals.sharedBytesSaved, first.size());
    }
  }
  std::sort(further.begin(), further.end());
  auto next = further.begin();
  for (std::uint32_t id = 0; id < folders.size(); ++id) {
    const std::vector<FileRecord>& files = folders[id].files;
    totals.files += files.size();
    for (std::uint32_t i = 0; i < files.size(); ++i) {
      if (next != further.end() && *next == FileName{id, i}) {
        ++next;
        continue;
      }
      addSaturating(totals.apparentBytes, files[i].size());
      addSaturating(totals.bytesOnDisk, files[i].allocatedSize());
    }
  }
  return totals;
}
