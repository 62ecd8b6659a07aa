#include "snapshot/folder_order.h"

#include "platform/collation.h"
#include "snapshot/worker_pool.h"

namespace {

// A space sorts where the digit 1 would and a full stop where 2 would:
// after the separator and all other punctuation, before any letter. Only the
// keys see the replaced text; the paths themselves stay untouched, so names
// that hold "|" come back exactly.
void replaceSpacesAndFullStops(std::string_view path, std::string* keyText) {
  for (char c : path) {
    if (c == ' ') {
      keyText->append("1|1");
    } else if (c == '.') {
      keyText->append("2|2");
    } else {
      keyText->push_back(c);
    }
  }
}

}  // namespace

std::vector<std::uint32_t> snapshotOrder(const std::vector<std::string_view>& paths, unsigned threads,
                                         const platform::StopCheck* stop) {
  platform::CollationKeyMaker maker = platform::CollationKeyMaker::forUser();
  return platform::collationOrder(paths, maker, threads, &replaceSpacesAndFullStops, stop);
}

std::vector<std::string>& sortFolderPaths(std::vector<std::string>& paths) {
  std::vector<std::uint32_t> order;
  {
    std::vector<std::string_view> texts(paths.begin(), paths.end());
    order = snapshotOrder(texts, defaultScanThreads());
  }
  std::vector<std::string> sorted;
  sorted.reserve(paths.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(paths[i]));
  paths.swap(sorted);
  return paths;
}
