#include "snapshot/records.h"

#include "platform/paths.h"

std::string FolderRecord::fullPath() const {
  std::string joined;
  writeFullPath(&joined);
  return joined;
}

void FolderRecord::writeFullPath(std::string* joined) const {
  joined->clear();
  joined->reserve(path.size() + 1 + name.size());
  joined->append(path).push_back(platform::kPathSeparator);
  joined->append(name);
  // Fold each pair of adjacent separators once, left to right, so that the
  // root ("" under "/") and its children ("Data" under "/") come out right.
  // Folded in place: the text only ever gets shorter.
  std::string& text = *joined;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[kept++] = text[i];
    if (text[i] == platform::kPathSeparator && i + 1 < text.size() && text[i + 1] == platform::kPathSeparator) {
      ++i;
    }
  }
  text.resize(kept);
}
