#pragma once

#include <string>

#include "snapshot/scan_pipeline.h"

namespace ncdu_exchange_test {

// What a comparison of two snapshots leaves out, where one side cannot know it.
struct Compared {
  bool devices = true;        // the device of shared files
  bool unreadable = true;     // which folders could not be listed, the count of unreadable items
  bool excludedCount = true;  // how many items the patterns left out
};

// The records and the facts beside them as text, a line an item: equal
// texts are equal snapshots.
inline std::string describe(const ScanResult& scan, Compared compared = {}) {
  std::string text;
  auto time = [](const ModifiedTime& t) {
    return t.state() == ModifiedTime::State::Seconds ? std::to_string(t.seconds()) : std::string("-");
  };
  for (std::size_t i = 0; i < scan.folders.size(); ++i) {
    const FolderRecord& folder = scan.folders[i];
    text += "folder " + folder.fullPath() + " t" + time(folder.modified()) + "\n";
    for (const FileRecord& file : folder.files) {
      text += "  " + file.name + " " + (file.hasSize() ? std::to_string(file.size()) : "?") + " disk" +
              (file.hasAllocatedSize() ? std::to_string(file.allocatedSize()) : "?") + " t" + time(file.modified()) +
              "\n";
    }
    for (const SharedFileIdentity& shared : folder.sharedFiles) {
      text += "  shared #" + std::to_string(shared.filePosition) + " ino" + std::to_string(shared.inode) + " links" +
              std::to_string(shared.linkCount) +
              (compared.devices ? " dev" + std::to_string(shared.device) : std::string()) + "\n";
    }
  }
  if (compared.unreadable) {
    for (std::uint32_t i : scan.unlistedFolders) text += "unlisted " + std::to_string(i) + "\n";
    text += "unreadable " + std::to_string(scan.unreadableItems) + "\n";
  }
  for (std::uint32_t i : scan.otherDeviceFolders) text += "other device " + std::to_string(i) + "\n";
  if (compared.excludedCount) text += "excluded " + std::to_string(scan.excludedItems) + "\n";
  return text;
}

}  // namespace ncdu_exchange_test
