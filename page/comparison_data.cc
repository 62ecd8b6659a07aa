#include "page/comparison_data.h"

#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "page/clean_js_string.h"
#include "page/page_escape.h"
#include "platform/number_text.h"
#include "platform/paths.h"
#include "snapshot/byte_sum.h"
#include "snapshot/subfolder_ids.h"

namespace {

__extension__ typedef __int128 Signed;  // differences of sums that may pass 2^63

// A name or path as the page holds it once its script strings are read: the
// writer's cleaned form with its script escapes undone.
std::string recordText(std::string_view raw) {
  std::string cleaned = cleanJsString(raw);
  if (cleaned.find('\\') == std::string::npos) return cleaned;
  std::string out;
  out.reserve(cleaned.size());
  for (std::size_t i = 0; i < cleaned.size(); ++i) {
    if (cleaned[i] != '\\') {
      out += cleaned[i];
    } else if (cleaned.compare(i, 6, "\\u2028") == 0 || cleaned.compare(i, 6, "\\u2029") == 0) {
      out += cleaned[i + 5] == '8' ? "\xe2\x80\xa8" : "\xe2\x80\xa9";
      i += 5;
    } else {
      out += cleaned[i + 1];
      ++i;
    }
  }
  return out;
}

std::string rootPrefix(const std::string& root) { return root.ends_with('/') ? root : root + "/"; }

// A folder's key: its path below the root, decoded; the root's is empty.
std::string folderKey(const std::string& path, const std::string& prefix, bool isRoot) {
  return isRoot ? std::string() : decodeMarkupText(std::string_view(path).substr(prefix.size()));
}

// Size and time of a file as its entry writes them, after the name.
std::string entryDetails(const FileRecord& file) {
  std::string out;
  if (file.hasSize()) appendNumber(out, file.size());
  out += '*';
  if (file.modified().state() == ModifiedTime::State::Seconds) appendNumber(out, file.modified().seconds());
  return out;
}

std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('*')); }
std::string_view detailsOf(std::string_view entry) { return entry.substr(entry.find('*') + 1); }

// What one earlier folder keeps of its match: the match's file positions
// that differ (added or changed), and the earlier entries that differ
// (removed or changed).
struct FolderDifference {
  std::vector<std::size_t> positions;
  std::vector<std::size_t> entries;  // indexes into OlderPage::fileEntries
};

FolderDifference compareFiles(const FolderRecord& now, const OlderPage& older, std::size_t olderId) {
  FolderDifference difference;
  const std::size_t start = older.fileStart[olderId];
  const std::size_t end = older.fileStart[olderId + 1];
  std::unordered_map<std::string, std::size_t> earlier;  // decoded name -> entry index
  earlier.reserve(end - start);
  for (std::size_t k = start; k < end; ++k) earlier.emplace(decodeMarkupText(nameOf(older.fileEntries[k])), k);
  std::vector<bool> kept(end - start, false);
  for (std::size_t i = 0; i < now.files.size(); ++i) {
    const auto found = earlier.find(decodeMarkupText(recordText(now.files[i].name)));
    if (found == earlier.end()) {
      difference.positions.push_back(i);
      continue;
    }
    const std::size_t k = found->second;
    earlier.erase(found);
    if (detailsOf(older.fileEntries[k]) == entryDetails(now.files[i])) {
      kept[k - start] = true;
    } else {
      difference.positions.push_back(i);
    }
  }
  for (std::size_t k = start; k < end; ++k) {
    if (!kept[k - start]) difference.entries.push_back(k);
  }
  return difference;
}

Signed ownBytes(const FolderRecord& folder) {
  Signed bytes = 0;
  for (const FileRecord& file : folder.files) bytes += file.size();
  return bytes;
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  out += escapeJsString(text);
  out += '"';
}

void appendPositions(std::string& out, const std::vector<std::size_t>& positions) {
  out += '"';
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) out += '*';
    appendNumber(out, static_cast<std::int64_t>(positions[i]));
  }
  out += '"';
}

std::uint64_t magnitude(Signed value) {
  const Signed positive = value < 0 ? -value : value;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  return positive > static_cast<Signed>(kMost) ? kMost : static_cast<std::uint64_t>(positive);
}

// The folder that grew most: of the folders below the root the one with the
// largest growth (the deepest of equal ones), then, while one subfolder
// carries most of that growth (four fifths or more), that subfolder.
std::int64_t grewMost(const std::vector<Signed>& growth, const SubfolderIds& subfolders) {
  std::int64_t best = -1;
  for (std::size_t id = 1; id < growth.size(); ++id) {
    if (growth[id] > 0 && (best < 0 || growth[id] >= growth[static_cast<std::size_t>(best)])) {
      best = static_cast<std::int64_t>(id);
    }
  }
  while (best >= 0) {
    std::int64_t next = -1;
    for (int sub : subfolders.of(static_cast<std::size_t>(best))) {
      if (next < 0 || growth[static_cast<std::size_t>(sub)] > growth[static_cast<std::size_t>(next)]) next = sub;
    }
    if (next < 0 || 5 * growth[static_cast<std::size_t>(next)] < 4 * growth[static_cast<std::size_t>(best)]) break;
    best = next;
  }
  return best;
}

}  // namespace

ComparisonData compareWithOlderPage(const std::vector<FolderRecord>& folders, const OlderPage& older,
                                    const std::string& fileName) {
  ComparisonData data;
  const std::size_t olderCount = older.folderPaths.size();
  const std::string olderPrefix = rootPrefix(older.folderPaths[0]);
  std::unordered_map<std::string, std::size_t> olderByKey;
  olderByKey.reserve(olderCount);
  for (std::size_t id = 0; id < olderCount; ++id) {
    olderByKey.emplace(folderKey(older.folderPaths[id], olderPrefix, id == 0), id);
  }

  // Match every folder of this snapshot, and sum both sides' subtrees.
  const SubfolderIds subfolders(folders, 0);
  std::vector<std::int64_t> matchOfOlder(olderCount, -1);
  std::vector<Signed> growth(folders.size(), 0);
  std::string prefix;
  for (std::size_t id = 0; id < folders.size(); ++id) {
    const std::string path = recordText(platform::slashSeparated(folders[id].fullPath()));
    if (id == 0) prefix = rootPrefix(path);
    growth[id] = ownBytes(folders[id]);
    const auto found = olderByKey.find(folderKey(path, prefix, id == 0));
    if (found != olderByKey.end()) matchOfOlder[found->second] = static_cast<std::int64_t>(id);
  }
  std::vector<Signed> olderBytes(olderCount, 0);
  for (std::size_t id = 0; id < olderCount; ++id) {
    for (std::size_t k = older.fileStart[id]; k < older.fileStart[id + 1]; ++k) {
      olderBytes[id] += olderEntrySize(older.fileEntries[k]);
    }
  }

  std::string& block = data.block;
  block = "<script type=\"application/json\" id=\"compare_base_data\">{\"file\":";
  appendJsonString(block, fileName);
  block += ",\"title\":";
  appendJsonString(block, older.title);
  block += ",\"generatedAt\":";
  block += older.generatedAt ? std::to_string(*older.generatedAt) : "null";
  block += ",\"folders\":[";
  Signed total = 0;
  for (std::size_t id = 0; id < olderCount; ++id) {
    const std::int64_t match = matchOfOlder[id];
    block += id == 0 ? "[" : ",\n[";
    // Below the root a folder's name alone: its path is its parent's and the name.
    const std::string& path = older.folderPaths[id];
    appendJsonString(block, (id == 0 ? path : path.substr(path.rfind('/') + 1)) + "*0*" + older.folderTimes[id]);
    block += ",\"";
    ByteSum bytes;
    for (std::size_t k = older.fileStart[id]; k < older.fileStart[id + 1]; ++k) {
      bytes += olderEntrySize(older.fileEntries[k]);
    }
    bytes.appendText(block);
    block += "\",";
    appendJsonString(block, older.subfolderLists[id]);
    block += ',';
    block += std::to_string(match);
    block += ',';
    FolderDifference difference;
    if (match >= 0) {
      difference = compareFiles(folders[static_cast<std::size_t>(match)], older, id);
    } else {
      for (std::size_t k = older.fileStart[id]; k < older.fileStart[id + 1]; ++k) difference.entries.push_back(k);
    }
    appendPositions(block, difference.positions);
    for (std::size_t k : difference.entries) {
      block += ',';
      appendJsonString(block, older.fileEntries[k]);
    }
    block += ']';
    total -= olderBytes[id];
    if (match >= 0) growth[static_cast<std::size_t>(match)] -= olderBytes[id];
  }
  block += "]}</script>\n";

  // An earlier folder without a match counts where its nearest matched
  // ancestor stands (parents come first, and the roots always match).
  std::vector<std::int64_t> anchor(olderCount, 0);
  for (std::size_t id = 1; id < olderCount; ++id) {
    const std::int64_t match = matchOfOlder[id];
    anchor[id] = match >= 0 ? match : anchor[static_cast<std::size_t>(older.parents[id])];
    if (match < 0) growth[static_cast<std::size_t>(anchor[id])] -= olderBytes[id];
  }
  // Subtrees, from the end: a folder's subfolders come after it.
  for (std::size_t id = folders.size(); id-- > 0;) {
    for (int sub : subfolders.of(id)) growth[id] += growth[static_cast<std::size_t>(sub)];
  }
  for (const FolderRecord& folder : folders) total += ownBytes(folder);
  data.change.since = older.generatedAt;
  data.change.shrank = total < 0;
  data.change.bytes = magnitude(total);
  if (const std::int64_t most = grewMost(growth, subfolders); most >= 0) {
    data.change.grewMostPath = folders[static_cast<std::size_t>(most)].fullPath();
    data.change.grewMostBytes = magnitude(growth[static_cast<std::size_t>(most)]);
  }
  return data;
}
