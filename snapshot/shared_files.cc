/*
 * Gathers the shared-file identities of all folders into one list, sorts it so that names of the
 * same file become neighbours, and cuts it into runs of equal device and inode. Runs of two or
 * more names become groups, which are then put in order of their first names.
 */
#include "snapshot/shared_files.h"

#include <algorithm>
#include <tuple>

std::vector<SharedFileGroup> sharedFileGroups(const std::vector<FolderRecord>& folders) {
  struct Name {
    std::uint64_t device, inode;
    FileName name;
    std::uint32_t linkCount;
  };
  std::vector<Name> names;
  for (std::size_t id = 0; id < folders.size(); ++id) {
    for (const SharedFileIdentity& shared : folders[id].sharedFiles) {
      names.push_back({shared.device, shared.inode, {static_cast<std::uint32_t>(id), shared.filePosition},
                       shared.linkCount});
    }
  }
  // The name is the last sort key, so each group's names come out ascending and front() is its
  // first name.
  std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) {
    return std::tie(a.device, a.inode, a.name) < std::tie(b.device, b.inode, b.name);
  });
  std::vector<SharedFileGroup> groups;
  for (std::size_t start = 0, end = 0; start < names.size(); start = end) {
    end = start + 1;
    while (end < names.size() && names[end].device == names[start].device && names[end].inode == names[start].inode) {
      ++end;
    }
    // A file whose other links lie outside the snapshot has a single name here and forms no group.
    if (end - start < 2) continue;
    SharedFileGroup& group = groups.emplace_back();
    for (std::size_t i = start; i < end; ++i) {
      group.names.push_back(names[i].name);
      group.linkCount = std::max(group.linkCount, names[i].linkCount);
    }
    group.linkCount = std::max(group.linkCount, static_cast<std::uint32_t>(group.names.size()));
  }
  std::sort(groups.begin(), groups.end(),
            [](const SharedFileGroup& a, const SharedFileGroup& b) { return a.names.front() < b.names.front(); });
  return groups;
}
