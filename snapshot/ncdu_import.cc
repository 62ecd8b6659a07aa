/*
 * Rebuilds a scan result from an export, applying the caller's filters on the way. The file is
 * read through zlib into a JsonStream, and the Importer follows the nested arrays with a stack of
 * open folders instead of recursion. Records are appended as their folders are met, files are
 * sorted when their folder closes, and at the end the folders are put into snapshot order. Until
 * that last step all folder positions, also those in the lists of marked folders, are in reading
 * order. A refusal anywhere unwinds to readNcduExport, which drops the partial scan.
 */
#include "snapshot/ncdu_import.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/collation.h"
#include "platform/input_file.h"
#include "platform/paths.h"
#include "platform/utf8_text.h"
#include "snapshot/exclude_rules.h"
#include "snapshot/folder_order.h"
#include "snapshot/json_stream.h"

namespace {

// One info object, the fields this program reads.
struct Info {
  // The code below uses the name without testing it, relying on readInfo to refuse an item that
  // has none.
  std::optional<std::string> name;
  // Absent is kept apart from 0, because a missing field may have a default of its own, such as
  // the parent's device.
  std::optional<std::int64_t> asize, dsize, dev, ino, nlink, mtime, mode;
  bool hlnkc = false, readError = false, notreg = false;
  std::string excluded;  // empty: not excluded
};

// One info object; one without a name is refused.
Info readInfo(JsonStream& json) {
  Info info;
  json.expect('{', "'{' (an item)");
  // An empty object cannot go through the loop, which begins with a key; it is refused below for
  // lack of a name.
  if (json.peekPastSpace() == '}') {
    json.take();
  } else {
    do {
      const std::string key = json.string();
      json.expect(':', "':'");
      // The first byte of the value, looked at but not taken, decides how the value is read.
      const int c = json.peekPastSpace();
      // A value of another type is skipped and leaves the field as it was: "mtime":null means no
      // time, not a refusal. If a key comes twice, the later number counts.
      auto integer = [&](std::optional<std::int64_t>& field) {
        if (c == '-' || (c >= '0' && c <= '9')) {
          field = json.number();
        } else {
          json.skipValue();
        }
      };
      auto flag = [&](bool& field) {
        if (c == 't' || c == 'f' || c == 'n') {
          field = json.literal();
        } else {
          json.skipValue();
        }
      };
      if (key == "name") {
        if (c != '"') json.refuse("expected the name as a string");
        info.name = json.string();
      } else if (key == "asize") {
        integer(info.asize);
      } else if (key == "dsize") {
        integer(info.dsize);
      } else if (key == "dev") {
        integer(info.dev);
      } else if (key == "ino") {
        integer(info.ino);
      } else if (key == "nlink") {
        integer(info.nlink);
      } else if (key == "mtime") {
        integer(info.mtime);
      } else if (key == "mode") {
        integer(info.mode);
      } else if (key == "hlnkc") {
        flag(info.hlnkc);
      } else if (key == "read_error") {
        flag(info.readError);
      } else if (key == "notreg") {
        flag(info.notreg);
      } else if (key == "excluded") {
        // A word why; the oldest versions wrote true for a pattern.
        if (c == '"') {
          // Any word is kept as it stands; the importer acts on "pattern", "otherfs", "kernfs" and
          // "frmlnk", and an item with another word is treated like one without.
          info.excluded = json.string();
        } else if (json.literal()) {
          info.excluded = "pattern";
        }
      } else {
        json.skipValue();
      }
    } while (json.nextElement('}'));
  }
  // The object has been read to its end by now, so the position in the message lies after it.
  if (!info.name) json.refuse("an item without a name before this");
  return info;
}

// The file kinds in st_mode, as ncdu -e writes it.
constexpr std::int64_t kTypeMask = 0170000, kLinkType = 0120000;

// A folder of the export while its entries are read.
struct OpenFolder {
  std::uint32_t record = 0;  // its position in the records, in reading order
  std::string fullPath;      // the records' full path, the parent path of its subfolders
  std::string below;         // its path below the root, "" or ending in "/"
  std::uint64_t device = 0;
  ExcludeRules::InFolder rules;  // the patterns as they apply to its items
  // Held back until the folder closes, because the records take them in collation order.
  std::vector<Info> files;
  std::unordered_set<std::string> subfolderNames;  // a second one would merge two trees
};

// Good for one run: the records are collected in scan_, which run() moves into the result.
class Importer {
 public:
  Importer(const ScanSettings& filters, JobProgress& progress)
      : filters_(filters),
        progress_(progress),
        rules_(filters.excludePatterns),
        keys_(platform::CollationKeyMaker::forUser()) {}

  NcduImport run(JsonStream& json) {
    NcduImport result;
    json.expect('[', "'[' (an export begins with [1,2,{...},[...]])");
    const std::int64_t major = json.number();
    if (major != 1) json.refuse("a major version " + std::to_string(major) + " (only 1 is known)");
    json.expect(',', "','");
    json.number();  // the minor version: later ones add fields, which are skipped
    json.expect(',', "','");
    json.skipValue();  // what wrote it, and when
    json.expect(',', "','");
    json.expect('[', "'[' (the root folder)");
    // The root is opened by hand, since readFolders works on the innermost open folder and needs
    // one to begin with.
    Info root = readInfo(json);
    result.rootFolder = *root.name;
    openRoot(root);
    readFolders(json);
    // The reading stopped in the middle of the text, so nothing more may be expected from the
    // stream. The result carries no records.
    if (cancelled_) {
      result.outcome = NcduImport::Outcome::Cancelled;
      return result;
    }
    while (json.nextElement(']')) json.skipValue();  // later elements of an export: none are known
    if (json.peekPastSpace() >= 0) json.refuse("more text after the export");
    // To the parser a failed read looks like the end of the text. A compressed file whose checksum
    // proves wrong after the last bracket is caught only here.
    if (!json.readError().empty()) throw JsonStream::Refusal{json.readError()};
    if (!sortFolders()) {
      result.outcome = NcduImport::Outcome::Cancelled;
      return result;
    }
    // Has to wait until every item has been matched against the patterns.
    scan_.unmatchedExcludePatterns = rules_.unmatchedPatterns();
    result.scan = std::move(scan_);
    result.scan.outcome = ScanResult::Outcome::Complete;
    result.outcome = NcduImport::Outcome::Complete;
    return result;
  }

 private:
  void openRoot(const Info& root) {
    const std::string& path = *root.name;
    // A root such as "/" has no last component, so its record gets an empty name and the whole
    // path as its parent path.
    if (path == platform::rootPart(path)) {
      records().emplace_back(std::string(), path);
    } else {
      records().emplace_back(platform::lastComponent(path), platform::folderPart(path));
    }
    startFolder(root, "", root.dev.value_or(0));
  }

  void startFolder(const Info& info, std::string below, std::uint64_t device) {
    // The folder's record must have been appended just before this call: the last record is taken
    // to be its own.
    const auto position = static_cast<std::uint32_t>(records().size() - 1);
    FolderRecord& record = records().back();
    if (info.mtime) record.setModified(ModifiedTime::fromSeconds(*info.mtime));
    if (info.readError) {
      scan_.unlistedFolders.push_back(position);
      ++scan_.unreadableItems;
    }
    // Must come before the push below, which moves the path out of below.
    ExcludeRules::InFolder rules = rules_.inFolder(below);
    open_.push_back({position, record.fullPath(), std::move(below), device, std::move(rules), {}, {}});
  }

  // Whether an item of the folder stays in the records; those left out by
  // a pattern are counted.
  bool kept(const OpenFolder& folder, const Info& info, bool isFolder) {
    const std::string& name = *info.name;
    // Comes before the patterns, so a hidden item that is filtered out is not counted as excluded
    // even if a pattern matches it too.
    if (!filters_.includeHidden && platform::nameMarksHidden(name)) return false;
    // An item the export itself marks as left out by a pattern is dropped and counted even when
    // the filters hold no patterns.
    if (info.excluded == "pattern" || (!rules_.empty() && folder.rules.matches(name, isFolder))) {
      ++scan_.excludedItems;
      return false;
    }
    // What follows drops system items. Mode 0120777 masked with 0170000 gives 0120000, a link,
    // which stays; 0140755 gives 0140000 and is dropped when notreg is set. An item that is notreg
    // but has no mode stays.
    if (filters_.includeSystem) return true;
    if (info.excluded == "kernfs") return false;
    // A link is recorded as itself; devices, pipes and sockets are system items.
    return isFolder || !info.notreg || !info.mode || (*info.mode & kTypeMask) == kLinkType;
  }

  void readFolders(JsonStream& json) {
    while (!open_.empty()) {
      // The closing bracket always belongs to the innermost open folder. When the root closes, the
      // stack is empty and the loop ends.
      if (!json.nextElement(']')) {
        closeFolder();
        continue;
      }
      // Cancel and progress are looked at once in 4096 items. Items the filters drop count too,
      // but not the content of a dropped folder, which is skipped unseen.
      if (++items_ % 4096 == 0) {
        if (progress_.isCancelled()) {
          cancelled_ = true;
          return;
        }
        progress_.reportProgress({JobPhase::ReadingFiles, items_, open_.back().fullPath});
      }
      // Valid only until startFolder pushes another folder and may move the stack; everything
      // needed from the parent is read before that.
      OpenFolder& parent = open_.back();
      // A folder is an array that starts with its own info object; other items are bare objects.
      const bool isFolder = json.peekPastSpace() == '[';
      if (isFolder) json.take();
      Info info = readInfo(json);
      // A name is one part of a path: a file system gives no other.
      const std::string& name = *info.name;
      if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
          name.find(platform::kPathSeparator) != std::string::npos) {
        json.refuse("an item named \"" + utf8::sanitize(name) + "\", which no folder can hold, before this");
      }
      if (!kept(parent, info, isFolder)) {
        // The folder's bracket and info are already taken, so the rest of its array has to be
        // skipped up to and including its end. Otherwise its items would land in the parent.
        if (isFolder) {
          while (json.nextElement(']')) json.skipValue();
        }
        continue;
      }
      // These words mark folders that the export wrote as bare objects. "kernfs" gets this far
      // only when system items are included, as kept() drops it otherwise.
      const bool otherFileSystem =
          !isFolder && (info.excluded == "otherfs" || info.excluded == "kernfs" || info.excluded == "frmlnk");
      if (!isFolder && !otherFileSystem) {
        parent.files.push_back(std::move(info));
        continue;
      }
      // A folder, or one that the export kept empty: an empty folder, as the scan keeps it.
      if (!parent.subfolderNames.insert(*info.name).second) {
        json.refuse("a second folder named \"" + utf8::sanitize(*info.name) + "\" in one folder, before this");
      }
      records().emplace_back(*info.name, parent.fullPath);
      // Grows by one part with each level: "" for the root, then "a/", then "a/b/".
      std::string below = parent.below + *info.name + "/";
      // The export names a device only where it changes, so a folder without one lies on its
      // parent's.
      const std::uint64_t device = info.dev ? static_cast<std::uint64_t>(*info.dev) : parent.device;
      startFolder(info, std::move(below), device);
      // A bare object has no closing bracket that would close this folder later, so it is closed
      // at once, after its position has been noted.
      if (otherFileSystem) {
        scan_.otherDeviceFolders.push_back(open_.back().record);
        closeFolder();
      }
    }
  }

  // The folder's files in collation order, with their facts.
  void closeFolder() {
    // Moved out before the pop, which destroys the element on the stack.
    OpenFolder folder = std::move(open_.back());
    open_.pop_back();
    FolderRecord& record = records()[folder.record];
    // Views into folder.files, good for working out the order only: the loop below moves the names
    // into the records.
    std::vector<std::string_view> names;
    names.reserve(folder.files.size());
    for (const Info& file : folder.files) names.emplace_back(*file.name);
    const std::vector<std::uint32_t> order = platform::collationOrder(names, keys_);
    record.files.reserve(order.size());
    for (std::uint32_t i : order) {
      Info& info = folder.files[i];
      FileRecord& file = record.files.emplace_back(std::move(*info.name));
      if (info.mtime) file.setModified(ModifiedTime::fromSeconds(*info.mtime));
      // Such a file keeps its name and time but gets no size, and it is not entered among the
      // shared files.
      if (info.readError) {
        ++scan_.unreadableItems;
        continue;
      }
      // A missing asize or dsize is taken as 0; only read_error leaves the size unset.
      file.setSize(info.asize.value_or(0));
      file.setAllocatedSize(info.dsize.value_or(0));
      // Without an inode the names of one file cannot be matched, so a link count alone is not
      // enough.
      if (info.ino && (info.hlnkc || info.nlink.value_or(1) > 1)) {
        // The position is that of the file just appended, which leaves sharedFiles in ascending
        // order as the export writer needs it. A missing link count, or 1 beside hlnkc, becomes 2.
        record.sharedFiles.push_back({static_cast<std::uint32_t>(record.files.size() - 1),
                                      static_cast<std::uint32_t>(std::max<std::int64_t>(2, info.nlink.value_or(2))),
                                      folder.device, static_cast<std::uint64_t>(*info.ino)});
      }
    }
  }

  // Puts the folders into snapshot order, as the scan does.
  bool sortFolders() {
    std::vector<FolderRecord>& folders = records();
    std::vector<std::uint32_t> order;
    {
      // The views point into these paths, so both live until the order is known and are released
      // together before the records are moved.
      std::vector<std::string> paths;
      paths.reserve(folders.size());
      for (const FolderRecord& folder : folders) paths.push_back(folder.fullPath());
      std::vector<std::string_view> views(paths.begin(), paths.end());
      const platform::StopCheck stop = [this] { return progress_.isCancelled(); };
      order = snapshotOrder(views, 0, &stop);
    }
    // An order that does not cover every folder means the sorting was stopped by a cancel. The
    // records are still untouched then.
    if (order.size() != folders.size()) return false;
    // The reverse of order, from reading position to final position: with order 0, 3, 1, 2 the
    // folder read as number 3 ends up at 1 and number 2 at 3.
    std::vector<std::uint32_t> positionOf(folders.size());
    std::vector<FolderRecord> sorted;
    sorted.reserve(folders.size());
    for (std::uint32_t i : order) {
      positionOf[i] = static_cast<std::uint32_t>(sorted.size());
      sorted.push_back(std::move(folders[i]));
    }
    folders = std::move(sorted);
    // The marks still hold reading positions. In the example above 2 and 3 become 3 and 1, so the
    // lists are sorted again: the export writer searches them by halves.
    for (std::vector<std::uint32_t>* marked : {&scan_.unlistedFolders, &scan_.otherDeviceFolders}) {
      for (std::uint32_t& position : *marked) position = positionOf[position];
      std::sort(marked->begin(), marked->end());
    }
    return true;
  }

  std::vector<FolderRecord>& records() { return scan_.folders; }

  const ScanSettings& filters_;
  JobProgress& progress_;
  ExcludeRules rules_;
  platform::CollationKeyMaker keys_;
  ScanResult scan_;
  std::vector<OpenFolder> open_;
  std::uint64_t items_ = 0;
  bool cancelled_ = false;
};

}  // namespace

// The stream keeps a reference to source, which therefore has to live until the run is over. Only
// refusals become a result here; other exceptions, such as exhausted memory, pass through to the
// caller.
NcduImport readNcduExport(const NcduSource& source, const ScanSettings& filters, JobProgress& progress) {
  JsonStream json(source, "the export");
  try {
    return Importer(filters, progress).run(json);
  } catch (const JsonStream::Refusal& refusal) {
    NcduImport result;
    result.outcome = NcduImport::Outcome::Refused;
    result.problem = refusal.text;
    return result;
  }
}

NcduImport importNcduExport(const std::string& file, const ScanSettings& filters, JobProgress& progress) {
  // zlib reads a file that is not compressed as it stands.
  const int fd = platform::openForReading(file);
  gzFile gz = fd < 0 ? nullptr : gzdopen(fd, "rb");
  // errno can still be 0 when zlib fails to get memory, hence ENOMEM as the reason in that case.
  if (gz == nullptr) {
    NcduImport result;
    result.problem = std::strerror(errno != 0 ? errno : ENOMEM);
    return result;
  }
  // Closes the file, descriptor included, once the import has returned or thrown. The source below
  // uses the same handle without owning it.
  std::unique_ptr<gzFile_s, int (*)(gzFile)> closer(gz, gzclose);
  const NcduSource source = [gz](char* buffer, std::size_t size, std::string* error) -> std::ptrdiff_t {
    const int n = gzread(gz, buffer, static_cast<unsigned>(size));
    if (n < 0) {
      // For Z_ERRNO zlib's own message is not the cause: the system's reason is in errno. Other
      // codes, such as damaged compressed data, are explained by zlib's text.
      int code = 0;
      const char* message = gzerror(gz, &code);
      *error = code == Z_ERRNO ? std::strerror(errno) : message;
    }
    return n;
  };
  return readNcduExport(source, filters, progress);
}
