#include "snapshot/snapped_records.h"

#include "platform/fs.h"

std::string ModifiedTime::Text() const {
  switch (state()) {
    case State::Absent:
    case State::Empty:
      return {};
    case State::Dash:
      return "-";
    case State::Seconds:
      return std::to_string(value_);
  }
  return {};
}

std::string SnappedFile::GetProp(std::string_view key) const {
  if (key == kSizeKey) return HasSize() ? std::to_string(size_) : std::string();
  if (key == kModifiedKey) return modified_.Text();
  return {};
}

std::string SnappedFolder::GetProp(std::string_view key) const {
  if (key == kModifiedKey) return modified_.Text();
  return {};
}

std::string SnappedFolder::GetFullPath() const {
  std::string joined;
  joined.reserve(Path.size() + 1 + Name.size());
  joined.append(Path).push_back(platform::kPathSeparator);
  joined.append(Name);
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
