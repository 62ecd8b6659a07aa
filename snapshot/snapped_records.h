#pragma once

#include <cstdint>
#include <limits>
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

  static ModifiedTime Empty() { return ModifiedTime(kEmpty); }
  static ModifiedTime Dash() { return ModifiedTime(kDash); }
  static ModifiedTime FromSeconds(std::int64_t s) { return ModifiedTime(s < kFirstSeconds ? kFirstSeconds : s); }
  ModifiedTime() = default;

  State state() const {
    if (value_ == kAbsent) return State::Absent;
    if (value_ == kEmpty) return State::Empty;
    if (value_ == kDash) return State::Dash;
    return State::Seconds;
  }
  std::int64_t seconds() const { return state() == State::Seconds ? value_ : 0; }
  bool present() const { return value_ != kAbsent; }
  std::string Text() const;  // "" for Absent and Empty, "-", or decimal seconds

 private:
  // One word per record: the three states without seconds take the lowest
  // values, some 292 billion years before any file-system time.
  static constexpr std::int64_t kAbsent = std::numeric_limits<std::int64_t>::min();
  static constexpr std::int64_t kEmpty = kAbsent + 1;
  static constexpr std::int64_t kDash = kAbsent + 2;
  static constexpr std::int64_t kFirstSeconds = kAbsent + 3;
  explicit ModifiedTime(std::int64_t v) : value_(v) {}
  std::int64_t value_ = kAbsent;
};

// Records keep their two properties in fixed fields; GetProp gives the
// key-based view of them. Names hold the file system's bytes unchanged.
class SnappedFile {
 public:
  explicit SnappedFile(std::string name) : Name(std::move(name)) {}

  std::string Name;

  // Size in bytes; absent when reading the file's details failed.
  bool HasSize() const { return size_ >= 0; }
  std::int64_t Size() const { return size_ < 0 ? 0 : size_; }
  void SetSize(std::int64_t bytes) { size_ = bytes < 0 ? 0 : bytes; }

  const ModifiedTime& Modified() const { return modified_; }
  void SetModified(ModifiedTime t) { modified_ = t; }

  // The value under kSizeKey or kModifiedKey; empty text for any other key
  // and for an absent value.
  std::string GetProp(std::string_view key) const;

 private:
  std::int64_t size_ = -1;  // -1: absent
  ModifiedTime modified_;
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
