#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// A last-write time as the scan stores it: unread (a record made without
// one), the empty time a folder keeps when reading it failed, or Unix seconds.
class ModifiedTime {
 public:
  enum class State : std::uint8_t { Absent, ReadFailed, Seconds };

  static ModifiedTime readFailed() { return ModifiedTime(kReadFailed); }
  static ModifiedTime fromSeconds(std::int64_t s) { return ModifiedTime(s < kFirstSeconds ? kFirstSeconds : s); }
  ModifiedTime() = default;

  State state() const {
    if (value_ == kAbsent) return State::Absent;
    if (value_ == kReadFailed) return State::ReadFailed;
    return State::Seconds;
  }
  std::int64_t seconds() const { return state() == State::Seconds ? value_ : 0; }
  bool present() const { return value_ != kAbsent; }

 private:
  // One word per record: the two states without seconds take the lowest
  // values, some 292 billion years before any file-system time.
  static constexpr std::int64_t kAbsent = std::numeric_limits<std::int64_t>::min();
  static constexpr std::int64_t kReadFailed = kAbsent + 1;
  static constexpr std::int64_t kFirstSeconds = kAbsent + 2;
  explicit ModifiedTime(std::int64_t v) : value_(v) {}
  std::int64_t value_ = kAbsent;
};

// One file of the snapshot. The name holds the file system's bytes unchanged.
class FileRecord {
 public:
  explicit FileRecord(std::string fileName) : name(std::move(fileName)) {}

  std::string name;

  // Size in bytes; absent when reading the file's details failed.
  bool hasSize() const { return size_ >= 0; }
  std::int64_t size() const { return size_ < 0 ? 0 : size_; }
  void setSize(std::int64_t bytes) { size_ = bytes < 0 ? 0 : bytes; }

  const ModifiedTime& modified() const { return modified_; }
  void setModified(ModifiedTime t) { modified_ = t; }

  // Bytes the file takes on disk (allocated blocks); absent when unknown.
  bool hasAllocatedSize() const { return allocated_ >= 0; }
  std::int64_t allocatedSize() const { return allocated_ < 0 ? 0 : allocated_; }
  void setAllocatedSize(std::int64_t bytes) { allocated_ = bytes < 0 ? 0 : bytes; }

 private:
  std::int64_t size_ = -1;  // -1: absent
  std::int64_t allocated_ = -1;  // -1: absent
  ModifiedTime modified_;
};

// A file of a folder that has more than one name on its file system: which
// file it is (its position in the folder's files) and what identifies it, so
// that its bytes can be counted once however many names it has.
struct SharedFileIdentity {
  std::uint32_t filePosition = 0;
  std::uint32_t linkCount = 0;  // names on the file system, in or out of the snapshot
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// One folder of the snapshot with its files.
class FolderRecord {
 public:
  FolderRecord(std::string folderName, std::string parentPath)
      : name(std::move(folderName)), path(std::move(parentPath)) {}

  std::string name;  // last component; empty for the file-system root
  std::string path;  // the containing folder; the root itself for the root
  std::vector<FileRecord> files;
  // Only the files with more than one name, by ascending position: a file
  // with one name costs nothing here.
  std::vector<SharedFileIdentity> sharedFiles;

  const ModifiedTime& modified() const { return modified_; }
  void setModified(ModifiedTime t) { modified_ = t; }

  // path, separator and name joined, doubled separators folded.
  std::string fullPath() const;
  // The same into *joined, whose room is used again: for loops over many records.
  void writeFullPath(std::string* joined) const;

 private:
  ModifiedTime modified_;
};
