#include "snapshot/records.h"

#include "platform/paths.h"

std::string FolderRecord::fullPath() const {
  std::string joined;
  joined.reserve(path.size() + 1 + name.size());
  joined.append(path).push_back(platform::kPathSeparator);
  joined.append(name);
  // Fold each pair of adjacent separators once, left to right, so that the
  // root ("" under "/") and its children ("Data" under "/") come out right.
  // Folded in place: the text only ever gets shorter.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    joined[kept++] = joined[i];
    if (joined[i] == platform::kPathSeparator && i + 1 < joined.size() &&
        joined[i + 1] == platform::kPathSeparator) {
      ++i;
    }
  }
  joined.resize(kept);
  return joined;
}
