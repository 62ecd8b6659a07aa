/*
 * Keeps the list of recent roots and converts it to and from the text held in the settings.
 * Parsing and remembering apply the same test of what can be stored, hold each folder once and
 * stop at kRecentRootsKept, so a list built by them survives being formatted and parsed again.
 */
#include "app/window_model/recent_roots.h"

#include <algorithm>
#include <charconv>

#include "platform/utf8_text.h"

namespace {

// Tab and line feed separate the stored fields and a trailing carriage return is stripped on
// reading, so a folder holding one of them would come back changed.
bool storable(const std::string& folder) {
  return !folder.empty() && folder.find_first_of("\t\r\n") == std::string::npos && utf8::sanitize(folder) == folder;
}

}  // namespace

std::vector<RecentRoot> parseRecentRoots(const std::string& stored) {
  std::vector<RecentRoot> roots;
  std::size_t start = 0;
  while (start < stored.size() && roots.size() < kRecentRootsKept) {
    std::size_t end = stored.find('\n', start);
    if (end == std::string::npos) end = stored.size();
    std::string line = stored.substr(start, end - start);
    // After a last line without a line break this is one past the size, which ends the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    RecentRoot root;
    const char* countsEnd = line.data() + tab;
    auto [afterFolders, error] = std::from_chars(line.data(), countsEnd, root.counts.folders);
    // The end is compared before the character is read. "12 340" passes with folders 12; "12"
    // alone stops at the tab and is skipped.
    if (error != std::errc() || afterFolders == countsEnd || *afterFolders != ' ') continue;
    auto [afterFiles, filesError] = std::from_chars(afterFolders + 1, countsEnd, root.counts.files);
    // The second number must reach exactly to the tab, so "12 340x" is skipped.
    if (filesError != std::errc() || afterFiles != countsEnd) continue;
    root.folder = line.substr(tab + 1);
    if (!storable(root.folder)) continue;
    // The first of two equal folders wins, which is the more recent one.
    bool seen = std::any_of(roots.begin(), roots.end(), [&](const RecentRoot& r) { return r.folder == root.folder; });
    if (!seen) roots.push_back(std::move(root));
  }
  return roots;
}

std::string formatRecentRoots(const std::vector<RecentRoot>& roots) {
  std::string text;
  for (const RecentRoot& root : roots) {
    if (!text.empty()) text += '\n';
    text += std::to_string(root.counts.folders) + ' ' + std::to_string(root.counts.files) + '\t' + root.folder;
  }
  return text;
}

void rememberRoot(std::vector<RecentRoot>& roots, const std::string& folder, std::optional<SnapshotCounts> counts) {
  if (!storable(folder)) return;
  auto found = std::find_if(roots.begin(), roots.end(), [&](const RecentRoot& r) { return r.folder == folder; });
  // The old counts are copied before the erase below, which makes found invalid.
  RecentRoot entry{folder, found == roots.end() ? SnapshotCounts{} : found->counts};
  if (found != roots.end()) roots.erase(found);
  if (counts) entry.counts = *counts;
  roots.insert(roots.begin(), std::move(entry));
  if (roots.size() > kRecentRootsKept) roots.resize(kRecentRootsKept);
}

SnapshotCounts lastCountsOf(const std::vector<RecentRoot>& roots, const std::string& folder) {
  for (const RecentRoot& root : roots) {
    if (root.folder == folder) return root.counts;
  }
  return {};
}
