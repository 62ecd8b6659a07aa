#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the last written snapshot of a root held; zeros when none was written.
struct SnapshotCounts {
  std::uint64_t folders = 0;
  std::uint64_t files = 0;
  bool known() const { return folders > 0; }
};

// The root folders the window offers again, most recent first, as the
// settings file keeps them: one a line, each after the folder and file
// counts of its last written snapshot ("12 340") and a tab.
struct RecentRoot {
  std::string folder;
  SnapshotCounts counts;
};

inline constexpr std::size_t kRecentRootsKept = 10;

// Lines that do not read as an entry are skipped, so a hand-edited value
// loses only what it spoiled.
std::vector<RecentRoot> parseRecentRoots(const std::string& stored);
std::string formatRecentRoots(const std::vector<RecentRoot>& roots);

// Puts folder first, once, keeping at most kRecentRootsKept. counts replace
// the ones it had; nothing keeps them. A folder the stored form cannot hold
// (a line break or a tab in it, bytes that are not UTF-8) is not kept.
void rememberRoot(std::vector<RecentRoot>& roots, const std::string& folder,
                  std::optional<SnapshotCounts> counts = std::nullopt);

// The counts of the last written snapshot of folder, or zeros.
SnapshotCounts lastCountsOf(const std::vector<RecentRoot>& roots, const std::string& folder);
