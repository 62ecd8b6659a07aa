#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The root folders the window offers again, most recent first, as the
// settings file keeps them: one a line, each after the item count (folders
// and files) of its last written snapshot and a tab; 0 when none was written.
struct RecentRoot {
  std::string folder;
  std::uint64_t items = 0;
};

inline constexpr std::size_t kRecentRootsKept = 10;

// Lines that do not read as an entry are skipped, so a hand-edited value
// loses only what it spoiled.
std::vector<RecentRoot> parseRecentRoots(const std::string& stored);
std::string formatRecentRoots(const std::vector<RecentRoot>& roots);

// Puts folder first, once, keeping at most kRecentRootsKept. items replaces
// the count it had; nothing keeps it. A folder the stored form cannot hold
// (a line break or a tab in it, bytes that are not UTF-8) is not kept.
void rememberRoot(std::vector<RecentRoot>& roots, const std::string& folder,
                  std::optional<std::uint64_t> items = std::nullopt);

// The count of the last written snapshot of folder, or 0.
std::uint64_t expectedItemsOf(const std::vector<RecentRoot>& roots, const std::string& folder);
