#include "job/split_plan.h"

#include <algorithm>

#include "job/subtree_page_names.h"
#include "snapshot/subfolder_ids.h"

std::vector<SubtreePage> planSplit(const std::vector<FolderRecord>& folders, std::uint64_t splitAboveFiles) {
  std::vector<SubtreePage> pages;
  if (splitAboveFiles == 0 || folders.empty()) return pages;
  std::uint64_t files = 0;
  for (const FolderRecord& folder : folders) files += folder.files.size();
  if (files <= splitAboveFiles) return pages;

  // Parents are found by path, as the records' subfolder lists are: the
  // snapshot's order alone need not keep a subtree together.
  const SubfolderIds subfolders(folders, 0);
  std::vector<std::uint8_t> seen(folders.size(), 0);
  seen[0] = 1;
  for (int top : subfolders.of(0)) {
    SubtreePage page;
    page.folder = static_cast<std::uint32_t>(top);
    std::uint64_t subtreeFiles = 0;
    std::vector<std::uint32_t> pending{page.folder};
    while (!pending.empty()) {
      const std::uint32_t id = pending.back();
      pending.pop_back();
      if (seen[id]) continue;
      seen[id] = 1;
      page.folders.push_back(id);
      subtreeFiles += folders[id].files.size();
      for (int sub : subfolders.of(id)) pending.push_back(static_cast<std::uint32_t>(sub));
    }
    // Whole numbers: more than the whole part of N / 10 is more than N / 10.
    if (subtreeFiles > splitAboveFiles / 10) {
      std::sort(page.folders.begin(), page.folders.end());
      pages.push_back(std::move(page));
    }
  }
  std::sort(pages.begin(), pages.end(), [](const SubtreePage& a, const SubtreePage& b) { return a.folder < b.folder; });
  std::vector<std::string> names;
  for (const SubtreePage& page : pages) names.push_back(folders[page.folder].name);
  std::vector<std::string> fileNames = subtreePageFileNames(names);
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i].fileName = std::move(fileNames[i]);
  return pages;
}
