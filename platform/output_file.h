#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/signals.h"

struct stat;

namespace platform {

// A file written completely or not at all. The text goes to a temporary
// file, unbuffered: beside the target when its folder takes new files, else
// in the system's temporary folder. Commit then puts it in place: a new file,
// or an old one with a single link whose owner, group and mode the temporary
// file can take, by renaming the temporary file over it; otherwise (more
// links, an owner the program cannot give, the temporary file elsewhere) by
// copying it over the old file in place, so the file keeps its owner and
// every link, then removing it. Anything else (Discard, a failure before the
// copy, destruction) removes the temporary file and leaves the target as it
// was. A copy that fails midway keeps the complete temporary file and names
// it in error().
// Temporary files carry the target's name and ".lumenfold-", and are locked
// while written; opening a target removes the stale ones of earlier runs
// (their lock is free). A target that is a symbolic link is replaced where
// the link points. A target that is a device or a pipe is written directly:
// it cannot be replaced, and while it is open a cancel signal ends the
// program at once (see EndAtOnceOnCancel).
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Each gives false on failure, with the description in error().
  bool open(const std::string& target);
  bool write(std::string_view data);
  bool commit();
  // Commit once the text has reached the disk, so that a crash right after
  // leaves the old file or the new one, never an empty one. For small files:
  // the wait grows with the text.
  bool commitDurably();
  void discard();

  const std::string& error() const { return error_; }

 private:
  enum class Placing : std::uint8_t { Direct, Rename, CopyInPlace };

  bool fail(const std::string& what, int err);
  bool failWith(const std::string& message);
  bool openTemporary(const struct stat* existing);
  bool copyIntoTarget();
  void closeAll();

  std::string target_;
  std::string tempPath_;
  std::string error_;
  int fd_ = -1;          // the temporary file, or the target written directly
  int targetFd_ = -1;    // CopyInPlace: the target, opened for writing, not yet truncated
  Placing placing_ = Placing::Rename;
  std::unique_ptr<EndAtOnceOnCancel> directWrite_;
};

}  // namespace platform
