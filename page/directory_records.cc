#include "page/directory_records.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "page/clean_js_string.h"

namespace {

constexpr std::size_t kPieceSize = 10240;

void AppendNumber(std::string& out, std::int64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

void AppendModified(std::string& out, const ModifiedTime& t) {
  switch (t.state()) {
    case ModifiedTime::State::Absent:
    case ModifiedTime::State::Empty: return;
    case ModifiedTime::State::Dash: out += '-'; return;
    case ModifiedTime::State::Seconds: AppendNumber(out, t.seconds()); return;
  }
}

// The IDs of each folder's direct subfolders, ascending: a folder is the
// subfolder of the listed folder whose full path is its parent path. The
// root's parent lies outside the snapshot, so the root is in no list.
std::vector<std::vector<int>> SubfolderIds(const std::vector<SnappedFolder>& content,
                                           const std::vector<std::string>& fullPaths, int startIndex) {
  std::unordered_map<std::string_view, std::size_t> positionOfPath;
  positionOfPath.reserve(content.size());
  for (std::size_t i = 0; i < content.size(); ++i) positionOfPath.emplace(fullPaths[i], i);

  std::vector<std::vector<int>> subfolders(content.size());
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i].Name.empty()) continue;
    auto parent = positionOfPath.find(content[i].Path);
    if (parent != positionOfPath.end()) {
      subfolders[parent->second].push_back(startIndex + static_cast<int>(i));
    }
  }
  return subfolders;
}

void AppendRecord(std::string& out, const SnappedFolder& folder, std::string_view fullPath,
                  const std::vector<int>& subfolders) {
  out += "D.p([\"";
  AppendCleanJsString(out, fullPath);
  out += "*0*";
  AppendModified(out, folder.Modified());
  out += '"';
  std::int64_t folderSize = 0;
  for (const SnappedFile& file : folder.Files) {
    out += ",\"";
    AppendCleanJsString(out, file.Name);
    out += '*';
    if (file.HasSize()) {
      AppendNumber(out, file.Size());
      folderSize += file.Size();
    }
    out += '*';
    AppendModified(out, file.Modified());
    out += '"';
  }
  out += ',';
  AppendNumber(out, folderSize);
  out += ",\"";
  for (std::size_t k = 0; k < subfolders.size(); ++k) {
    if (k > 0) out += '*';
    AppendNumber(out, subfolders[k]);
  }
  out += "\"])\n";
}

}  // namespace

RecordsResult BuildJavascriptContentArray(const std::vector<SnappedFolder>& content,
                                          int startIndex, TextSink& writer,
                                          BackgroundWorker& bgWorker) {
  // Each folder's full path is built once: the subfolder lists need them all
  // first, and each goes once its record is written.
  std::vector<std::string> fullPaths;
  fullPaths.reserve(content.size());
  for (const SnappedFolder& folder : content) fullPaths.push_back(folder.GetFullPath());
  const std::vector<std::vector<int>> subfolders = SubfolderIds(content, fullPaths, startIndex);
  std::string pending;
  pending.reserve(2 * kPieceSize);
  for (std::size_t i = 0; i < content.size(); ++i) {
    AppendRecord(pending, content[i], fullPaths[i], subfolders[i]);
    std::string().swap(fullPaths[i]);
    if (pending.size() > kPieceSize) {
      if (!writer.Write(pending)) return RecordsResult::WriteFailed;
      pending.clear();
    }
    if (bgWorker.CancellationPending()) return RecordsResult::Cancelled;
  }
  if (!pending.empty() && !writer.Write(pending)) return RecordsResult::WriteFailed;
  return RecordsResult::Complete;
}
