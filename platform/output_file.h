#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/signals.h"

struct stat;

namespace platform {

// The step of writing a file that failed.
enum class OutputPhase : std::uint8_t {
  Open,     // the file or its temporary file could not be made, or was refused
  Write,    // the text could not be written (a full disk, a broken pipe)
  Replace,  // the complete text could not be put in place of the old file
};

// What a failure left of the file that was there before.
enum class OldFile : std::uint8_t {
  None,  // there was none (or it is a device or a pipe, written as it stands)
  Kept,  // it is as it was
  Lost,  // it was partly overwritten (or moved away); completeCopy names the complete new text
};

struct OutputFailure {
  OutputPhase phase = OutputPhase::Open;
  OldFile oldFile = OldFile::None;
  std::string description;   // what failed and the system's reason, "PATH: REASON"
  std::string completeCopy;  // OldFile::Lost: where the complete text is kept
};

using OutputStatus = Result<void, OutputFailure>;

// A file written completely or not at all. The text goes to a temporary
// file, unbuffered: beside the target when its folder takes new files, else
// in the system's temporary folder. Commit then puts it in place: a new file,
// or an old one with a single link, by renaming the temporary file over it,
// so the new file is the caller's (with the old file's permissions unless
// they let others write where the umask would not); otherwise (more links,
// the temporary file elsewhere) by copying it over the old file in place, so
// the file keeps its owner and every link, then removing it. The copy first
// reserves the room the new text needs, so that a full disk leaves the old
// file whole. Anything else (Discard, a failure before the copy, destruction)
// removes the temporary file and leaves the target as it was. A copy that
// fails midway keeps the complete temporary file and names it.
// Temporary files carry the target's name and ".lumenfold-", and are locked
// from their first moment until they are renamed into place; opening a
// target removes the stale ones of earlier runs (their lock is free).
// A target that is a symbolic link is replaced where the kernel resolves it,
// except a link the kernel's protected-links rule would not follow (one in a
// sticky folder that others may write, owned by neither the caller nor the
// folder's owner): that is refused, as is an old file of such an owner there.
// A target that is a device or a pipe is written directly: it cannot be
// replaced, and while it is open a cancel signal ends the program at once
// (see EndAtOnceOnCancel).
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Once a step has failed, the file is discarded, and every later step but
  // open gives that first failure again.
  OutputStatus open(const std::string& target);
  OutputStatus write(std::string_view data);
  OutputStatus commit();
  // Commit once the text has reached the disk, so that a crash right after
  // leaves the old file or the new one, never an empty one. For small files:
  // the wait grows with the text.
  OutputStatus commitDurably();
  void discard();

 private:
  enum class Placing : std::uint8_t { Direct, Rename, CopyInPlace };

  OutputStatus fail(OutputPhase phase, const std::string& what, int err);
  OutputStatus failWith(OutputFailure failure);
  // A step on a file that is not open: the first failure, if there was one.
  OutputStatus notOpen(OutputPhase phase);
  bool oldFileKept() const;
  std::string writtenPath() const;
  OutputStatus openTemporary(const struct stat* existing, const struct stat& folder);
  OutputStatus copyIntoTarget();
  // Has the text written since the last call queued for the disk.
  void startWriteback();
  void closeAll();

  std::string target_;  // as named, for messages
  std::string path_;    // the file replaced: the target, or where its link leads
  std::string tempPath_;
  OutputFailure failure_;   // the first failure since open, if any (description not empty)
  bool replacing_ = false;  // an old file is there
  int fd_ = -1;             // the temporary file, or the target written directly
  std::int64_t written_ = 0;       // bytes written to fd_
  std::int64_t handedToDisk_ = 0;  // of which queued for the disk
  static constexpr std::int64_t kWritebackStep = std::int64_t{8} << 20;
  int targetFd_ = -1;       // CopyInPlace: the target, opened for writing, not yet changed
  int lockFd_ = -1;         // holds the temporary file's lock after fd_ is closed
  int folderFd_ = -1;       // the target's folder
  int tempFolderFd_ = -1;   // the temporary file's folder
  std::string tempName_;    // the temporary file's name in it
  Placing placing_ = Placing::Rename;
  std::unique_ptr<EndAtOnceOnCancel> directWrite_;
};

}  // namespace platform
