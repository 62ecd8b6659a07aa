#pragma once

// What the scan pipeline's tests share: scan_pipeline_test.cc (every system)
// and scan_pipeline_posix_test.cc (links, modes, mounts, descriptors).

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "snapshot/scan_pipeline.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace scan_pipeline_test {

using test_support::RecordingJob;

inline ScanSettings settingsFor(const std::string& root, bool skipHidden = true, bool skipSystem = true) {
  ScanSettings s;
  s.rootFolder = root;
  s.includeHidden = !skipHidden;
  s.includeSystem = !skipSystem;
  return s;
}

// Every report is due, so the job sees every folder in walk order and every file met.
inline ScanResult scan(const ScanSettings& settings, RecordingJob& job, const ScanHooks& hooks = {}) {
  return scanSnapshot(settings, job, ProgressPacer(&test_support::everyReportDueClock), hooks);
}

inline ScanResult scan(const ScanSettings& settings) {
  RecordingJob job;
  return scan(settings, job);
}

inline std::vector<std::uint64_t> folderCounts(const RecordingJob& job) {
  std::vector<std::uint64_t> counts;
  for (const ProgressReport& r : job.reportsOf(JobPhase::FindingFolders)) counts.push_back(r.count);
  return counts;
}

inline std::vector<std::string> fullPaths(const ScanResult& r) {
  std::vector<std::string> paths;
  for (const auto& f : r.folders) paths.push_back(f.fullPath());
  return paths;
}

inline std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The full paths of items below root, given with "/" between their parts.
inline std::vector<std::string> under(const std::string& root, std::vector<std::string> relative) {
  for (auto& r : relative) {
    std::replace(r.begin(), r.end(), '/', platform::kPathSeparator);
    r = r.empty() ? root : platform::joinPath(root, r);
  }
  return relative;
}

// Folders, files and bytes as a snapshot counts them.
struct Totals {
  std::uint64_t folders = 0, files = 0, bytes = 0;
  bool operator==(const Totals&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Totals& t) {
  return os << t.folders << " folders, " << t.files << " files, " << t.bytes << " bytes";
}

inline Totals totalsOf(const ScanResult& r) {
  Totals t;
  t.folders = r.folders.size();
  for (const auto& f : r.folders) {
    t.files += f.files.size();
    for (const auto& file : f.files) t.bytes += static_cast<std::uint64_t>(file.size());
  }
  return t;
}

// A tree with items that the exclude patterns of the settings given back
// leave out: names at any depth, a path below the root, and look-alikes
// that stay. Neither hidden nor system items are skipped.
inline ScanSettings makeExcludeTree(const test_support::TempDir& dir) {
  test_support::makeTree(dir.path(), {"app/node_modules/lib/index.js", "app/src/main.js", "app/src/node_modules/x.js",
                                      "node_modules/top.js", ".git/HEAD", "app/.git/config", "notes.tmp",
                                      "app/src/old.tmp", "photos/cache/thumb.jpg", "photos/keep.jpg",
                                      "other/photos/cache/kept.jpg"});
  test_support::writeFile(dir / "app/src/main.js", 40);
  test_support::writeFile(dir / "photos/keep.jpg", 500);
  test_support::writeFile(dir / "other/photos/cache/kept.jpg", 60);
  ScanSettings settings = settingsFor(dir.path(), false, false);
  settings.excludePatterns = {"node_modules", ".git", "*.tmp", "photos/cache"};
  return settings;
}

}  // namespace scan_pipeline_test
