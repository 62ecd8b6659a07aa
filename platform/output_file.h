#pragma once

#include <string>
#include <string_view>

namespace platform {

// A file written completely or not at all. The text goes to a temporary file
// in the target's folder, unbuffered; Commit renames it over the target, and
// anything else (Discard, a failure, destruction) removes it, so an existing
// file stays untouched until the new one is whole. A new file gets the usual
// mode (0666 less the umask); a replaced file keeps its mode. A target that
// is a symbolic link is replaced where the link points. A target that is a
// device or a pipe is written directly: it cannot be replaced.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Each gives false on failure, with the description in Error().
  bool Open(const std::string& target);
  bool Write(std::string_view data);
  bool Commit();
  // Commit once the text has reached the disk, so that a crash right after
  // leaves the old file or the new one, never an empty one. For small files:
  // the wait grows with the text.
  bool CommitDurably();
  void Discard();

  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what, int err);

  std::string target_;
  std::string tempPath_;
  std::string error_;
  int fd_ = -1;
};

}  // namespace platform
