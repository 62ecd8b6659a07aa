/*
 * Turns a scan into one JSON text by walking the folders depth first with a stack of its own, so
 * deep trees need no recursion. The Encoder appends to a single buffer, into which the walk also
 * puts the closing brackets, and hands it to write between folders once it is large enough. Each
 * folder is an array left open until its last subfolder is done. Devices are passed down the walk
 * so that a folder names its own only where it differs from its parent's.
 */
#include "snapshot/ncdu_export.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/number_text.h"
#include "platform/utf8_text.h"
#include "snapshot/subfolder_ids.h"

namespace {

// A threshold, not a limit: a folder's files are appended as a whole before the size is looked at,
// so a piece can be much larger.
constexpr std::size_t kPieceSize = 16384;

// Starts with a comma, so the object must already hold a field. The name is written unescaped and
// has to be plain text.
void appendField(std::string& out, std::string_view name, std::int64_t value) {
  out += ",\"";
  out += name;
  out += "\":";
  appendNumber(out, value);
}

void appendTime(std::string& out, const ModifiedTime& time) {
  if (time.state() == ModifiedTime::State::Seconds) appendField(out, "mtime", time.seconds());
}

// The binary search needs the positions in ascending order; in an unsorted list marks would be
// missed.
bool isMarked(const std::vector<std::uint32_t>& sortedPositions, std::uint32_t position) {
  return std::binary_search(sortedPositions.begin(), sortedPositions.end(), position);
}

// The device a folder's shared files name, or the one it inherits.
std::uint64_t deviceOf(const FolderRecord& folder, std::uint64_t inherited) {
  return folder.sharedFiles.empty() ? inherited : folder.sharedFiles.front().device;
}

class Encoder {
 public:
  Encoder(const ScanResult& scan, const std::function<bool(std::string_view)>& write) : scan_(scan), write_(write) {}

  bool flushIfFull() { return out_.size() < kPieceSize || flush(); }
  // The buffer is emptied even when write failed, so a failed piece cannot be sent again and the
  // caller has to give up.
  bool flush() {
    if (out_.empty()) return true;
    const bool written = write_(out_);
    out_.clear();
    return written;
  }

  std::string& text() { return out_; }

  // The folder's own info object and its files; its subfolders follow.
  void openFolder(std::uint32_t position, std::uint64_t inheritedDevice, std::uint64_t device) {
    const FolderRecord& folder = scan_.folders[position];
    out_ += position == 0 ? "[{\"name\":" : ",\n[{\"name\":";
    appendJsonString(out_, position == 0 ? folder.fullPath() : folder.name);
    // With the parent on device 5, a folder on 5 writes nothing and one on 7 writes "dev":7, which
    // its own subfolders then inherit. An unknown device, 0, is not written for the root.
    if (device != inheritedDevice || (position == 0 && device != 0)) {
      appendField(out_, "dev", static_cast<std::int64_t>(device));
    }
    appendTime(out_, folder.modified());
    if (isMarked(scan_.unlistedFolders, position)) out_ += ",\"read_error\":true";
    out_ += '}';
    // Walks along with the files, which works only while sharedFiles is in ascending order of
    // filePosition: an entry out of order would never match and would hold back those after it.
    auto shared = folder.sharedFiles.begin();
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
      const FileRecord& file = folder.files[i];
      out_ += ",\n{\"name\":";
      appendJsonString(out_, file.name);
      if (file.hasSize()) {
        appendField(out_, "asize", file.size());
        if (file.hasAllocatedSize()) appendField(out_, "dsize", file.allocatedSize());
      } else {
        out_ += ",\"read_error\":true";
      }
      if (shared != folder.sharedFiles.end() && shared->filePosition == i) {
        appendField(out_, "ino", static_cast<std::int64_t>(shared->inode));
        out_ += ",\"hlnkc\":true";
        // A count below 2 goes out as 2, so that it agrees with hlnkc, which says the file has
        // several names.
        appendField(out_, "nlink", std::max<std::int64_t>(2, shared->linkCount));
        ++shared;
      }
      appendTime(out_, file.modified());
      out_ += '}';
    }
  }

  // A folder kept empty: another file system's, as the tools mark it.
  void otherDeviceFolder(std::uint32_t position) {
    // A plain object instead of an array: no closing bracket belongs to it, and the caller must
    // not push it on its stack.
    const FolderRecord& folder = scan_.folders[position];
    out_ += ",\n{\"name\":";
    appendJsonString(out_, folder.name);
    appendTime(out_, folder.modified());
    out_ += ",\"excluded\":\"otherfs\"}";
  }

 private:
  const ScanResult& scan_;
  const std::function<bool(std::string_view)>& write_;
  std::string out_;
};

}  // namespace

void appendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  utf8::appendEscaped(out, bytes, [](std::string& text, char32_t c) {
    switch (c) {
      case '"': text += "\\\""; return true;
      case '\\': text += "\\\\"; return true;
      case '\n': text += "\\n"; return true;
      case '\r': text += "\\r"; return true;
      case '\t': text += "\\t"; return true;
      case '\b': text += "\\b"; return true;
      case '\f': text += "\\f"; return true;
      default: break;
    }
    if (c >= 0x20 && c != 0x7F) return false;
    static constexpr char kHex[] = "0123456789abcdef";
    text += "\\u00";
    text += kHex[c >> 4];
    text += kHex[c & 0xF];
    return true;
  });
  out += '"';
}

NcduWriteOutcome writeNcduExport(const ScanResult& scan, const NcduWriter& writer,
                                 const std::function<bool(std::string_view)>& write, const JobProgress& progress) {
  Encoder encoder(scan, write);
  std::string& out = encoder.text();
  out += "[1,2,{\"progname\":";
  appendJsonString(out, writer.programName);
  out += ",\"progver\":";
  appendJsonString(out, writer.programVersion);
  appendField(out, "timestamp", writer.timestamp);
  out += "},\n";
  if (scan.folders.empty()) return NcduWriteOutcome::Complete;

  // Depth first from the root, each folder's files before its subfolders.
  const SubfolderIds subfolders(scan.folders, 0);
  // A folder whose array is still open, with the device its subfolders inherit and the index of
  // the next subfolder to write.
  struct Open {
    std::uint32_t position;
    std::uint64_t device;
    std::size_t next = 0;
  };
  std::vector<Open> stack;
  // The root's device is that of the first file that names one: a folder
  // writes its own only where it differs, as on another file system.
  std::uint64_t rootDevice = 0;
  for (const FolderRecord& folder : scan.folders) {
    if (!folder.sharedFiles.empty()) {
      rootDevice = folder.sharedFiles.front().device;
      break;
    }
  }
  encoder.openFolder(0, 0, rootDevice);
  stack.push_back({0, rootDevice});
  while (!stack.empty()) {
    // This reference points into the stack, and the push_back at the end of the loop may move its
    // elements, so top must not be used after that.
    Open& top = stack.back();
    const auto children = subfolders.of(top.position);
    if (top.next == children.size()) {
      out += ']';
      stack.pop_back();
      continue;
    }
    // The index moves on before any continue; otherwise a folder of another device would be met
    // again without end.
    const auto child = static_cast<std::uint32_t>(children[top.next++]);
    // A failed write is reported ahead of a cancel. In both cases write may already have received
    // the beginning of a text that stays unfinished.
    if (!encoder.flushIfFull()) return NcduWriteOutcome::WriteFailed;
    if (progress.isCancelled()) return NcduWriteOutcome::Cancelled;
    if (isMarked(scan.otherDeviceFolders, child)) {
      encoder.otherDeviceFolder(child);
      continue;
    }
    const std::uint64_t device = deviceOf(scan.folders[child], top.device);
    encoder.openFolder(child, top.device, device);
    stack.push_back({child, device});
  }
  out += "]\n";
  return encoder.flush() ? NcduWriteOutcome::Complete : NcduWriteOutcome::WriteFailed;
}
