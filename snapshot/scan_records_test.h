/*
 * Wraps a scan for tests: settingsFor builds the settings, scanTree runs the scan and keeps its
 * records together with the failures the job collected, and Scan finds folders and files among
 * them. Sizes and times become text, empty when absent, so one comparison checks both presence and
 * value. The lookups dereference folders without a check, so a test must first assert that it is
 * set.
 */
#pragma once

// What the scan's record tests share: scan_records_test.cc (every system)
// and scan_records_posix_test.cc (links, special files, modes, limits).

#include <optional>
#include <string>
#include <vector>

#include "snapshot/scan_pipeline.h"
#include "tests/support/recording_job.h"

namespace scan_records_test {

using test_support::RecordingJob;

// A time as the records show it: empty when unread or unreadable.
inline std::string timeText(const ModifiedTime& t) {
  return t.state() == ModifiedTime::State::Seconds ? std::to_string(t.seconds()) : "";
}
inline std::string sizeText(const FileRecord& f) { return f.hasSize() ? std::to_string(f.size()) : ""; }

// The pointers that folder and file return lead into folders, so they last only as long as this
// Scan and its vectors stay unchanged.
struct Scan {
  std::optional<std::vector<FolderRecord>> folders;
  std::vector<ScanFailure> failures;

  const FolderRecord* folder(const std::string& fullPath) const {
    for (const auto& f : *folders) {
      if (f.fullPath() == fullPath) return &f;
    }
    return nullptr;
  }
  // An unknown folder gives the same empty list as a folder without files; use folder to tell them
  // apart.
  std::vector<std::string> fileNames(const std::string& fullPath) const {
    std::vector<std::string> names;
    if (const FolderRecord* f = folder(fullPath)) {
      for (const auto& file : f->files) names.push_back(file.name);
    }
    return names;
  }
  const FileRecord* file(const std::string& folderPath, const std::string& name) const {
    if (const FolderRecord* f = folder(folderPath)) {
      for (const auto& record : f->files) {
        if (record.name == name) return &record;
      }
    }
    return nullptr;
  }
};

// The flags here say what to skip while ScanSettings says what to include, hence the negations.
inline ScanSettings settingsFor(const std::string& root, bool skipHidden = true, bool skipSystem = true,
                                    bool followLinks = false) {
  ScanSettings s;
  s.rootFolder = root;
  s.includeHidden = !skipHidden;
  s.includeSystem = !skipSystem;
  s.followLinks = followLinks;
  return s;
}

inline Scan scanTree(const ScanSettings& settings, RecordingJob& job,
                     ProgressPacer::NowFunction clock = &test_support::stoppedClock) {
  Scan scan;
  ScanResult result = scanSnapshot(settings, job, ProgressPacer(clock));
  // Any other outcome leaves folders unset, so a cancelled scan cannot be mistaken for one that
  // found nothing.
  if (result.outcome == ScanResult::Outcome::Complete) scan.folders = std::move(result.folders);
  scan.failures = job.failures;
  return scan;
}

// The job ends with this call; its failures survive because scanTree copies them into the Scan.
inline Scan scanTree(const ScanSettings& settings) {
  RecordingJob job;
  return scanTree(settings, job);
}

inline std::vector<std::string> fullPaths(const std::vector<FolderRecord>& folders) {
  std::vector<std::string> paths;
  for (const auto& f : folders) paths.push_back(f.fullPath());
  return paths;
}

}  // namespace scan_records_test
