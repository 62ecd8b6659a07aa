#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Property keys of the snapshot records: size in bytes and last-write time.
inline constexpr std::string_view kSizeKey = "大小";
inline constexpr std::string_view kModifiedKey = "修改";

// A last-write time as the scan stores it: unread (no property at all), the
// empty text a folder keeps when reading failed, the "-" a file keeps when
// converting failed, or Unix seconds.
class ModifiedTime {
 public:
  enum class State : std::uint8_t { Absent, Empty, Dash, Seconds };

  static ModifiedTime Empty() { return ModifiedTime(State::Empty, 0); }
  static ModifiedTime Dash() { return ModifiedTime(State::Dash, 0); }
  static ModifiedTime FromSeconds(std::int64_t s) { return ModifiedTime(State::Seconds, s); }
  ModifiedTime() = default;

  State state() const { return state_; }
  std::int64_t seconds() const { return seconds_; }
  bool present() const { return state_ != State::Absent; }
  std::string Text() const;  // "" for Absent and Empty, "-", or decimal seconds

 private:
  ModifiedTime(State st, std::int64_t s) : seconds_(s), state_(st) {}
  std::int64_t seconds_ = 0;
  State state_ = State::Absent;
};

// Records keep their two properties in fixed fields; GetProp gives the
// key-based view of them. Names hold the file system's bytes unchanged.
class SnappedFile {
 public:
  explicit SnappedFile(std::string name) : Name(std::move(name)) {}

  std::string Name;

  // Size in bytes; absent when reading the file's details failed.
  bool HasSize() const { return hasSize_; }
  std::int64_t Size() const { return size_; }
  void SetSize(std::int64_t bytes) { size_ = bytes; hasSize_ = true; }

  const ModifiedTime& Modified() const { return modified_; }
  void SetModified(ModifiedTime t) { modified_ = t; }

  // The value under kSizeKey or kModifiedKey; empty text for any other key
  // and for an absent value.
  std::string GetProp(std::string_view key) const;

 private:
  std::int64_t size_ = 0;
  ModifiedTime modified_;
  bool hasSize_ = false;
};

class SnappedFolder {
 public:
  SnappedFolder(std::string name, std::string path)
      : Name(std::move(name)), Path(std::move(path)) {}

  std::string Name;  // last component; empty for the file-system root
  std::string Path;  // the containing folder; the root itself for the root
  std::vector<SnappedFile> Files;

  const ModifiedTime& Modified() const { return modified_; }
  void SetModified(ModifiedTime t) { modified_ = t; }

  std::string GetProp(std::string_view key) const;  // folders hold only kModifiedKey

  // Path, separator and Name joined, doubled separators folded.
  std::string GetFullPath() const;

 private:
  ModifiedTime modified_;
};
