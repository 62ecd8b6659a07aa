#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <memory>

#include "platform/paths.h"
#include "platform/wide_text_win32.h"

namespace platform {

namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A name for the temporary file beside the target that no other writer
// picks at the same time: ".name.lumenfold-" with the process and a count.
std::wstring temporaryName(const std::wstring& targetName, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  // The whole name must stay within the 255 units a name may have.
  wchar_t suffix[48];
  swprintf(suffix, 48, L".lumenfold-%lx%x%x.tmp", GetCurrentProcessId(), counter++, attempt);
  return L"." + targetName.substr(0, 200) + suffix;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::oldFileKept() const { return replacing_ && placing_ != Placing::Direct; }

OutputStatus OutputFile::fail(OutputPhase phase, const std::string& what, int err) {
  return failWith({phase,
                   oldFileKept() ? OldFile::Kept : OldFile::None,
                   what + ": " + win32::errorText(static_cast<unsigned long>(err)),
                   {}});
}

OutputStatus OutputFile::failWith(OutputFailure failure) {
  failure_ = std::move(failure);
  discard();
  return failed(failure_);
}

OutputStatus OutputFile::notOpen(OutputPhase phase) {
  if (failure_.description.empty()) failure_ = {phase, OldFile::None, "the file is not open", {}};
  return failed(failure_);
}

void OutputFile::closeAll() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  directWrite_.reset();
}

OutputStatus OutputFile::open(const std::string& target) {
  discard();
  failure_ = {};
  replacing_ = false;
  placing_ = Placing::Rename;
  std::wstring systemTarget = win32::systemPath(target);

  // A device (NUL, CON, a named pipe) must never be renamed over; it is
  // written as it stands, and nothing can be taken back.
  HANDLE existing = CreateFileW(systemTarget.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (GetFileType(existing) != FILE_TYPE_DISK) {
      target_ = target;
      placing_ = Placing::Direct;
      // What went out cannot be taken back: a cancel ends the program at once.
      directWrite_ = std::make_unique<EndAtOnceOnCancel>();
      fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(existing), _O_WRONLY | _O_BINARY);
      if (fd_ < 0) {
        CloseHandle(existing);
        return fail(OutputPhase::Open, target, ERROR_TOO_MANY_OPEN_FILES);
      }
      return {};
    }
    CloseHandle(existing);
  }
  DWORD attributes = GetFileAttributesW(systemTarget.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return failWith({OutputPhase::Open, OldFile::None, target + ": is a folder", {}});
  }
  target_ = target;
  replacing_ = attributes != INVALID_FILE_ATTRIBUTES;

  std::string folder = folderPart(target);
  std::wstring targetName = win32::widen(lastComponent(target));
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    std::string name = win32::narrow(temporaryName(targetName, attempt));
    std::string path = folder.empty() ? name : joinPath(folder, name);
    file = CreateFileW(win32::systemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      tempPath_ = path;
      break;
    }
    DWORD err = GetLastError();
    if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt > 100) {
      return fail(OutputPhase::Open, target, static_cast<int>(err));
    }
  }
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd_ < 0) {
    CloseHandle(file);
    return fail(OutputPhase::Open, target, ERROR_TOO_MANY_OPEN_FILES);
  }
  return {};
}

OutputStatus OutputFile::write(std::string_view data) {
  if (fd_ < 0) return notOpen(OutputPhase::Write);
  while (!data.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handleOf(fd_), data.data(), chunk, &written, nullptr)) {
      return fail(OutputPhase::Write, target_, static_cast<int>(GetLastError()));
    }
    data.remove_prefix(written);
  }
  return {};
}

OutputStatus OutputFile::commit() {
  if (fd_ < 0) return notOpen(OutputPhase::Replace);
  closeAll();
  if (tempPath_.empty()) return {};  // written in place

  std::wstring from = win32::systemPath(tempPath_);
  std::wstring to = win32::systemPath(target_);
  // Replacing keeps the old page's attributes and permissions, as a file
  // written over would; a new page is moved into place.
  bool done = ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                           nullptr, nullptr) != 0;
  DWORD err = done ? 0 : GetLastError();
  if (!done && err == ERROR_FILE_NOT_FOUND) {
    done = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    err = done ? 0 : GetLastError();
  }
  if (!done && (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT || err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)) {
    // The old page has been moved out of its name already; the complete
    // page stays where it was written, and is named.
    std::string kept = tempPath_;
    tempPath_.clear();
    return failWith({OutputPhase::Replace, OldFile::Lost, target_ + ": " + win32::errorText(err), kept});
  }
  if (!done) return fail(OutputPhase::Replace, target_, static_cast<int>(err));
  tempPath_.clear();
  return {};
}

OutputStatus OutputFile::commitDurably() {
  // A device or a pipe written in place has nothing to wait for.
  if (fd_ >= 0 && !tempPath_.empty() && !FlushFileBuffers(handleOf(fd_))) {
    return fail(OutputPhase::Write, target_, static_cast<int>(GetLastError()));
  }
  return commit();
}

void OutputFile::discard() {
  closeAll();
  if (!tempPath_.empty()) {
    DeleteFileW(win32::systemPath(tempPath_).c_str());
    tempPath_.clear();
  }
}

}  // namespace platform
