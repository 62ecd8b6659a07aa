#include "snapshot/ncdu_import.h"

#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>
#include <algorithm>

#include "platform/collation.h"
#include "platform/input_file.h"
#include "platform/paths.h"
#include "platform/utf8_text.h"
#include "snapshot/exclude_rules.h"
#include "snapshot/folder_order.h"

namespace {

// The file's bytes one at a time, with the line and column of each.
class Reader {
 public:
  explicit Reader(const NcduSource& source) : source_(source) {}

  // The next byte without taking it; -1 at the end.
  int peek() {
    if (pos_ == size_ && !fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  int take() {
    int c = peek();
    if (c < 0) return c;
    ++pos_;
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return c;
  }
  int peekPastSpace() {
    for (int c = peek();; c = peek()) {
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
      take();
    }
  }

  std::string where() const { return "line " + std::to_string(line_) + ", column " + std::to_string(column_); }
  const std::string& readError() const { return readError_; }

 private:
  bool fill() {
    if (ended_) return false;
    std::ptrdiff_t n = source_(buffer_, sizeof buffer_, &readError_);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    pos_ = 0;
    size_ = static_cast<std::size_t>(n);
    return true;
  }

  const NcduSource& source_;
  char buffer_[65536];
  std::size_t pos_ = 0, size_ = 0;
  bool ended_ = false;
  std::string readError_;
  std::uint64_t line_ = 1, column_ = 1;
};

struct Refusal {
  std::string text;
};

// One info object, the fields this program reads.
struct Info {
  std::optional<std::string> name;
  std::optional<std::int64_t> asize, dsize, dev, ino, nlink, mtime, mode;
  bool hlnkc = false, readError = false, notreg = false;
  std::string excluded;  // empty: not excluded
};

class Parser {
 public:
  explicit Parser(Reader& reader) : in_(reader) {}

  [[noreturn]] void refuse(const std::string& what) { refuseAt(what, in_.where()); }

  [[noreturn]] void refuseAt(const std::string& what, const std::string& where) {
    if (in_.peek() < 0) {
      std::string text = "the export ends early, at " + in_.where();
      if (!in_.readError().empty()) text += ": " + in_.readError();
      throw Refusal{text};
    }
    throw Refusal{what + " at " + where};
  }

  void expect(char wanted, const char* what) {
    if (in_.peekPastSpace() != wanted) refuse(std::string("expected ") + what);
    in_.take();
  }

  // ',' before another element (true) or the closing bracket (false, taken).
  bool nextElement(char close) {
    int c = in_.peekPastSpace();
    if (c == close) {
      in_.take();
      return false;
    }
    if (c != ',') refuse(std::string("expected ',' or '") + close + "'");
    in_.take();
    return true;
  }

  std::string string() {
    if (in_.peekPastSpace() != '"') refuse("expected a string");
    in_.take();
    std::string text;
    for (;;) {
      const std::string where = in_.peek() == '\\' ? in_.where() : std::string();
      int c = in_.take();
      if (c < 0) refuse("");
      if (c == '"') return text;
      if (c < 0x20) refuse("a control character inside a string");
      if (c != '\\') {
        text += static_cast<char>(c);  // bytes as they are, valid UTF-8 or not
        continue;
      }
      switch (in_.take()) {
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case '/': text += '/'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'u': {
          char32_t cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && in_.peek() == '\\') {
            in_.take();
            if (in_.take() != 'u') refuse("expected a low surrogate");
            char32_t low = hex4();
            cp = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00) : utf8::kReplacement;
          } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = utf8::kReplacement;  // a lone surrogate names no character
          }
          utf8::append(text, cp);
          break;
        }
        case -1: refuse("");
        default: refuseAt("an unknown escape in a string", where);
      }
    }
  }

  char32_t hex4() {
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const int c = in_.take();
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) refuse("expected four hex digits after \\u");
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
  }

  std::int64_t number() {
    std::string digits;
    if (in_.peekPastSpace() == '-') digits += static_cast<char>(in_.take());
    while (in_.peek() >= '0' && in_.peek() <= '9') {
      if (digits.size() > 20) refuse("a number out of range");
      digits += static_cast<char>(in_.take());
    }
    if (digits.empty() || digits == "-") refuse("expected a number");
    // A fraction or an exponent, which no writer puts in these fields: the whole part counts.
    bool fraction = false;
    while (in_.peek() == '.' || in_.peek() == 'e' || in_.peek() == 'E' || in_.peek() == '+' ||
           (in_.peek() == '-' && fraction) || (in_.peek() >= '0' && in_.peek() <= '9')) {
      fraction = true;
      in_.take();
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc()) refuse("a number out of range");
    return value;
  }

  bool literal() {
    int c = in_.peekPastSpace();
    const char* word = c == 't' ? "true" : c == 'f' ? "false" : c == 'n' ? "null" : nullptr;
    if (!word) refuse("expected a value");
    for (const char* p = word; *p; ++p) {
      if (in_.take() != *p) refuse("expected a value");
    }
    return c == 't';
  }

  // Any value, read and dropped; nested ones without recursion.
  void skipValue() {
    std::vector<char> closing;
    do {
      int c = in_.peekPastSpace();
      if (c == '[' || c == '{') {
        in_.take();
        closing.push_back(c == '[' ? ']' : '}');
        if (in_.peekPastSpace() == closing.back()) {
          in_.take();
          closing.pop_back();
        } else if (c == '{') {
          string();
          expect(':', "':'");
          continue;
        } else {
          continue;
        }
      } else if (c == '"') {
        string();
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        number();
      } else {
        literal();
      }
      while (!closing.empty()) {
        const char close = closing.back();
        if (!nextElement(close)) {
          closing.pop_back();
          continue;
        }
        if (close == '}') {
          string();
          expect(':', "':'");
        }
        break;
      }
    } while (!closing.empty());
  }

  Info info() {
    Info info;
    expect('{', "'{' (an item)");
    if (in_.peekPastSpace() == '}') {
      in_.take();
    } else {
      do {
        const std::string key = string();
        expect(':', "':'");
        const int c = in_.peekPastSpace();
        auto integer = [&](std::optional<std::int64_t>& field) {
          if (c == '-' || (c >= '0' && c <= '9')) {
            field = number();
          } else {
            skipValue();
          }
        };
        auto flag = [&](bool& field) {
          if (c == 't' || c == 'f' || c == 'n') {
            field = literal();
          } else {
            skipValue();
          }
        };
        if (key == "name") {
          if (c != '"') refuse("expected the name as a string");
          info.name = string();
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
            info.excluded = string();
          } else if (literal()) {
            info.excluded = "pattern";
          }
        } else {
          skipValue();
        }
      } while (nextElement('}'));
    }
    if (!info.name) refuse("an item without a name before this");
    return info;
  }

  Reader& in() { return in_; }

 private:
  Reader& in_;
};

// The file kinds in st_mode, as ncdu -e writes it.
constexpr std::int64_t kTypeMask = 0170000, kLinkType = 0120000;

// A folder of the export while its entries are read.
struct OpenFolder {
  std::uint32_t record = 0;       // its position in the records, in reading order
  std::string fullPath;           // the records' full path, the parent path of its subfolders
  std::string below;              // its path below the root, "" or ending in "/"
  std::uint64_t device = 0;
  ExcludeRules::InFolder rules;  // the patterns as they apply to its items
  std::vector<Info> files;
};

class Importer {
 public:
  Importer(const ScanSettings& filters, JobProgress& progress)
      : filters_(filters), progress_(progress), rules_(filters.excludePatterns),
        keys_(platform::CollationKeyMaker::forUser()) {}

  NcduImport run(Parser& parser) {
    NcduImport result;
    parser.expect('[', "'[' (an export begins with [1,2,{...},[...]])");
    const std::int64_t major = parser.number();
    if (major != 1) parser.refuse("a major version " + std::to_string(major) + " (only 1 is known)");
    parser.expect(',', "','");
    parser.number();  // the minor version: later ones add fields, which are skipped
    parser.expect(',', "','");
    parser.skipValue();  // what wrote it, and when
    parser.expect(',', "','");
    parser.expect('[', "'[' (the root folder)");
    Info root = parser.info();
    result.rootFolder = *root.name;
    openRoot(root);
    readFolders(parser);
    if (cancelled_) {
      result.outcome = NcduImport::Outcome::Cancelled;
      return result;
    }
    while (parser.nextElement(']')) parser.skipValue();  // later elements of an export: none are known
    if (parser.in().peekPastSpace() >= 0) parser.refuse("more text after the export");
    if (!parser.in().readError().empty()) throw Refusal{parser.in().readError()};
    if (!sortFolders()) {
      result.outcome = NcduImport::Outcome::Cancelled;
      return result;
    }
    result.scan = std::move(scan_);
    result.scan.outcome = ScanResult::Outcome::Complete;
    result.outcome = NcduImport::Outcome::Complete;
    return result;
  }

 private:
  void openRoot(const Info& root) {
    const std::string& path = *root.name;
    if (path == platform::rootPart(path)) {
      records().emplace_back(std::string(), path);
    } else {
      records().emplace_back(platform::lastComponent(path), platform::folderPart(path));
    }
    startFolder(root, "", root.dev.value_or(0));
  }

  void startFolder(const Info& info, std::string below, std::uint64_t device) {
    const auto position = static_cast<std::uint32_t>(records().size() - 1);
    FolderRecord& record = records().back();
    if (info.mtime) record.setModified(ModifiedTime::fromSeconds(*info.mtime));
    if (info.readError) {
      scan_.unlistedFolders.push_back(position);
      ++scan_.unreadableItems;
    }
    ExcludeRules::InFolder rules = rules_.inFolder(below);
    open_.push_back({position, record.fullPath(), std::move(below), device, std::move(rules), {}});
  }

  // Whether an item of the folder stays in the records; those left out by
  // a pattern are counted.
  bool kept(const OpenFolder& folder, const Info& info, bool isFolder) {
    const std::string& name = *info.name;
    if (!filters_.includeHidden && platform::nameMarksHidden(name)) return false;
    if (info.excluded == "pattern" || (!rules_.empty() && folder.rules.matches(name))) {
      ++scan_.excludedItems;
      return false;
    }
    if (filters_.includeSystem) return true;
    if (info.excluded == "kernfs") return false;
    // A link is recorded as itself; devices, pipes and sockets are system items.
    return isFolder || !info.notreg || !info.mode || (*info.mode & kTypeMask) == kLinkType;
  }

  void readFolders(Parser& parser) {
    while (!open_.empty()) {
      if (!parser.nextElement(']')) {
        closeFolder();
        continue;
      }
      if (++items_ % 4096 == 0) {
        if (progress_.isCancelled()) {
          cancelled_ = true;
          return;
        }
        progress_.reportProgress({JobPhase::ReadingFiles, items_, open_.back().fullPath});
      }
      OpenFolder& parent = open_.back();
      const bool isFolder = parser.in().peekPastSpace() == '[';
      if (isFolder) parser.in().take();
      Info info = parser.info();
      if (!kept(parent, info, isFolder)) {
        if (isFolder) {
          while (parser.nextElement(']')) parser.skipValue();
        }
        continue;
      }
      const bool otherFileSystem = !isFolder && (info.excluded == "otherfs" || info.excluded == "kernfs" ||
                                                 info.excluded == "frmlnk");
      if (!isFolder && !otherFileSystem) {
        parent.files.push_back(std::move(info));
        continue;
      }
      // A folder, or one that the export kept empty: an empty folder, as the scan keeps it.
      records().emplace_back(*info.name, parent.fullPath);
      std::string below = parent.below + *info.name + "/";
      const std::uint64_t device = info.dev ? static_cast<std::uint64_t>(*info.dev) : parent.device;
      startFolder(info, std::move(below), device);
      if (otherFileSystem) {
        scan_.otherDeviceFolders.push_back(open_.back().record);
        closeFolder();
      }
    }
  }

  // The folder's files in collation order, with their facts.
  void closeFolder() {
    OpenFolder folder = std::move(open_.back());
    open_.pop_back();
    FolderRecord& record = records()[folder.record];
    std::vector<std::string_view> names;
    names.reserve(folder.files.size());
    for (const Info& file : folder.files) names.emplace_back(*file.name);
    const std::vector<std::uint32_t> order = platform::collationOrder(names, keys_);
    record.files.reserve(order.size());
    for (std::uint32_t i : order) {
      Info& info = folder.files[i];
      FileRecord& file = record.files.emplace_back(std::move(*info.name));
      if (info.mtime) file.setModified(ModifiedTime::fromSeconds(*info.mtime));
      if (info.readError) {
        ++scan_.unreadableItems;
        continue;
      }
      file.setSize(info.asize.value_or(0));
      file.setAllocatedSize(info.dsize.value_or(0));
      if (info.ino && (info.hlnkc || info.nlink.value_or(1) > 1)) {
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
      std::vector<std::string> paths;
      paths.reserve(folders.size());
      for (const FolderRecord& folder : folders) paths.push_back(folder.fullPath());
      std::vector<std::string_view> views(paths.begin(), paths.end());
      const platform::StopCheck stop = [this] { return progress_.isCancelled(); };
      order = snapshotOrder(views, 0, &stop);
    }
    if (order.size() != folders.size()) return false;
    std::vector<std::uint32_t> positionOf(folders.size());
    std::vector<FolderRecord> sorted;
    sorted.reserve(folders.size());
    for (std::uint32_t i : order) {
      positionOf[i] = static_cast<std::uint32_t>(sorted.size());
      sorted.push_back(std::move(folders[i]));
    }
    folders = std::move(sorted);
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

NcduImport readNcduExport(const NcduSource& source, const ScanSettings& filters, JobProgress& progress) {
  Reader reader(source);
  Parser parser(reader);
  try {
    return Importer(filters, progress).run(parser);
  } catch (const Refusal& refusal) {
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
  if (gz == nullptr) {
    NcduImport result;
    result.problem = std::strerror(errno != 0 ? errno : ENOMEM);
    return result;
  }
  std::unique_ptr<gzFile_s, int (*)(gzFile)> closer(gz, gzclose);
  const NcduSource source = [gz](char* buffer, std::size_t size, std::string* error) -> std::ptrdiff_t {
    const int n = gzread(gz, buffer, static_cast<unsigned>(size));
    if (n < 0) {
      int code = 0;
      const char* message = gzerror(gz, &code);
      *error = code == Z_ERRNO ? std::strerror(errno) : message;
    }
    return n;
  };
  return readNcduExport(source, filters, progress);
}
