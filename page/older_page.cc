/*
 * Turns the text of a saved page back into tables of folders and files, and gives up the whole
 * text at the first fault. parseOlderPage finds the start marker, feeds the lines after it one by
 * one to readRecordLine until the matching end marker, then has linkFolders work out the parents
 * and readHead take title and stamp from the text before the marker. The helpers below it report a
 * fault by throwing a Refusal, which parseOlderPage catches and turns into a failed Result.
 * linkFolders must run after the records are read, since it parses the subfolder lists without
 * checking their form again.
 */
#include "page/older_page.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "page/template_text.h"
#include "platform/utf8_text.h"

namespace {

// The lines around the records: pages of today alias the folder array's own
// push, older ones the arrays' prototype.
struct DataMarkers {
  std::string_view start;
  std::string_view end;
};
// The start and end in one row belong together: parseOlderPage looks for the end of the row whose
// start it chose.
constexpr DataMarkers kMarkers[] = {
    {"D.p = D.push;", "delete D.p;"},
    {"Array.prototype.p = Array.prototype.push;", "delete Array.prototype.p;"},
};
// Where the records span several script blocks, the line between two of them.
constexpr std::string_view kBlockBreak = "</script><script>\n";
// Values a file system can hold: 64-bit sizes and times, folder sums of up
// to 128 bits; a generation time before the end of year 9999.
constexpr std::string_view kLargestValue = "9223372036854775807";
// A folder sum may not fit any integer type used here, so its digits are counted instead of
// parsed; 2^128 - 1 has 39 of them.
constexpr std::size_t kLargestSumDigits = 39;
constexpr std::int64_t kLatestGenerationTime = 253402300799;

// Why a page is refused; the message names its line.
struct Refusal {
  std::string message;
};

// Never returns, so callers go on after a failed check as if it had held.
[[noreturn]] void refuse(std::size_t line, const char* fault) {
  throw Refusal{"the folder record on line " + std::to_string(line) + " is not valid (" + fault + ")"};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSixtyFourBitValue(std::string_view text) {
  // The sign is dropped and only the magnitude compared, as text, so a number of any length can be
  // judged without overflow. Callers have already checked that the rest is digits; empty text
  // passes.
  std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  // Of equal length, text order is number order.
  return digits.size() < kLargestValue.size() || (digits.size() == kLargestValue.size() && digits <= kLargestValue);
}

// "name*size*time" (a folder's own "path*0*time"): the size possibly empty,
// the time empty or "-" or a signed number; both of 64 bits.
const char* entryFault(std::string_view entry, bool isFolder) {
  const char* shape = isFolder ? "a folder entry without path, 0 and time" : "a file entry without name, size and time";
  const std::size_t first = entry.find('*');
  // An entry needs a name, so a star at position 0 is refused like a missing one.
  if (first == 0 || first == std::string_view::npos) return shape;
  const std::size_t second = entry.find('*', first + 1);
  if (second == std::string_view::npos) return shape;
  const std::string_view size = entry.substr(first + 1, second - first - 1);
  // Everything after the second star counts as time. A third star therefore ends up in the time
  // and fails the digit check: "a*1*1*1" gives the time "1*1".
  const std::string_view time = entry.substr(second + 1);
  // all_of is true for an empty range, which is how a file's empty size gets through, while a
  // folder must have exactly "0".
  if (isFolder ? size != "0" : !std::all_of(size.begin(), size.end(), isDigit)) return shape;
  if (time != "-" && !time.empty()) {
    const std::string_view digits = time[0] == '-' ? time.substr(1) : time;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return shape;
  }
  if (!isSixtyFourBitValue(size)) return "a file size larger than any file system holds";
  if (time != "-" && !isSixtyFourBitValue(time)) return "a time outside what a file system holds";
  return nullptr;
}

// IDs of up to 9 digits joined by "*", or nothing.
bool isSubfolderList(std::string_view text) {
  int digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      // Nine digits at most keep each ID far below the limits of the integer types that
      // linkFolders puts it in.
      if (++digits > 9) return false;
    } else if (text[i] == '*' && digits > 0 && i + 1 < text.size()) {
      // A star must follow a digit and have something after it, so "*3", "3**7" and "3*" are all
      // refused.
      digits = 0;
    } else {
      return false;
    }
  }
  return true;
}

// Accepts five names, or a number of 1 to 7 decimal or 1 to 6 hexadecimal digits, each closed by
// ";". The longest form, such as "&#x10FFFF;", has 10 characters, so the 12 that callers pass are
// enough.
bool startsReference(std::string_view text) {
  for (std::string_view name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
    if (text.starts_with(name)) return true;
  }
  if (!text.starts_with("&#")) return false;
  const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
  std::size_t i = hex ? 3 : 2;
  const std::size_t most = hex ? 6 : 7;
  std::size_t n = 0;
  while (i < text.size() && n < most &&
         (hex ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0 : isDigit(text[i]))) {
    ++i;
    ++n;
  }
  // With more digits than allowed the loop stops on a digit instead of the ";", so an overlong
  // number is no reference.
  return n > 0 && i < text.size() && text[i] == ';';
}

// A record string's content with its script escapes read: only "\\" and
// "\uXXXX" occur, and no escape may make a character the raw text could not hold.
std::string recordString(std::string_view raw, std::size_t line) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '\\') {
      if (i + 1 < raw.size() && raw[i + 1] == '\\') {
        out += '\\';
        ++i;
        continue;
      }
      unsigned code = 0;
      // Near the end of the string this is shorter than five characters, which the size test
      // catches before any index is used. A backslash as the last character leaves it empty.
      const std::string_view hex = raw.substr(i + 1, 5);
      if (hex.size() < 5 || hex[0] != 'u' ||
          !std::all_of(hex.begin() + 1, hex.end(),
                       [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); }) ||
          std::from_chars(hex.data() + 1, hex.data() + 5, code, 16).ec != std::errc()) {
        refuse(line, "an unknown escape");
      }
      if (code < 0x20 || code == 0x7f || (code >= 0xd800 && code <= 0xdfff) ||
          std::string_view("\"<>&\\*").find(static_cast<char>(code)) != std::string_view::npos) {
        refuse(line, "an escape for a character that must not appear");
      }
      utf8::append(out, code);
      // Skips "u" and four digits; the loop's own step passes the backslash.
      i += 5;
    } else if (c == '&') {
      // Only checked, not decoded: the "&" is copied here and the rest of the reference by the
      // following rounds.
      if (!startsReference(raw.substr(i, 12))) refuse(line, "an \"&\" that starts no character reference");
      out += '&';
    } else if (c < 0x20 || c == 0x7f || c == '<' || c == '>' || (c == 0xe2 && raw.substr(i, 3) == "\xe2\x80\xa8") ||
               (c == 0xe2 && raw.substr(i, 3) == "\xe2\x80\xa9")) {
      // This also refuses a line feed inside a string, so a record that is accepted covers exactly
      // one line and the caller's line count stays right.
      refuse(line, "a character that the format escapes");
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// One record line at pos: D.p(["path*0*time","name*size*time",...,bytes,"ids"])
// and its line feed. Returns the position after it.
std::size_t readRecordLine(std::string_view text, std::size_t pos, std::size_t line, OlderPage& page) {
  if (text.substr(pos, 5) != "D.p([") refuse(line, "it does not start with D.p([");
  pos += 5;
  std::vector<std::string> strings;
  bool sizeSeen = false;
  std::optional<std::string> subfolders;
  for (;;) {
    const char c = pos < text.size() ? text[pos] : '\0';
    if (c == '"') {
      const std::size_t close = text.find('"', pos + 1);
      if (close == std::string_view::npos) refuse(line, "a string without its end");
      std::string value = recordString(text.substr(pos + 1, close - pos - 1), line);
      pos = close + 1;
      // The position of the size tells the strings apart: those before it are entries, the one
      // after it is the subfolder list.
      if (!sizeSeen) {
        strings.push_back(std::move(value));
      } else if (!subfolders) {
        subfolders = std::move(value);
      } else {
        refuse(line, "an element after the subfolder list");
      }
    } else if (isDigit(c) && !sizeSeen && !strings.empty()) {
      std::size_t end = pos;
      while (end < text.size() && isDigit(text[end])) ++end;
      // Only checked: the folder's size is worked out from its files.
      if (end - pos > kLargestSumDigits) refuse(line, "a folder size out of range");
      // A size is accepted only after a string and a list only after a size, so a record that
      // reaches its end has strings[0], the folder's own entry.
      sizeSeen = true;
      pos = end;
    } else {
      refuse(line, "an element that is neither a string nor a size");
    }
    const char after = pos < text.size() ? text[pos] : '\0';
    if (after == ',') {
      ++pos;
      continue;
    }
    // A "]" before the list falls through to the refusal, so an empty list must still be written
    // as "".
    if (after == ']' && subfolders) break;
    refuse(line, "a missing element or separator");
  }
  if (text.substr(pos, 3) != "])\n") refuse(line, "it does not end with ]) and a line feed");
  // All checks come before the first push_back below, and the tables then grow together: index i
  // means the same folder in each of them.
  for (std::size_t i = 0; i < strings.size(); ++i) {
    if (const char* fault = entryFault(strings[i], i == 0)) refuse(line, fault);
  }
  if (!isSubfolderList(*subfolders)) refuse(line, "a subfolder list that is not IDs joined by *");
  const std::string& folder = strings[0];
  const std::size_t first = folder.find('*');
  page.folderPaths.push_back(folder.substr(0, first));
  page.folderTimes.push_back(folder.substr(folder.find('*', first + 1) + 1));
  // Taken before this folder's files are added, so it is the index of the first one; a folder
  // without files gets the same start as the next.
  page.fileStart.push_back(page.fileEntries.size());
  for (std::size_t i = 1; i < strings.size(); ++i) page.fileEntries.push_back(std::move(strings[i]));
  page.subfolderLists.push_back(std::move(*subfolders));
  return pos + 3;
}

// The root "/" already ends with the separator; adding another would make a prefix "//" that no
// path below it has.
std::string rootPrefix(const std::string& root) { return root.ends_with('/') ? root : root + "/"; }

// The parent of every folder from the subfolder lists. A folder comes after
// its parent, which rules out cycles; its path is its parent's and one name;
// no two folders have one path; every folder but the root has a parent.
void linkFolders(OlderPage& page, const std::vector<std::size_t>& lines) {
  const std::size_t count = page.folderPaths.size();
  // -1 means that no folder has listed this one yet. The root keeps it, and any other folder that
  // still has it at the end is refused.
  page.parents.assign(count, -1);
  const std::string prefix = rootPrefix(page.folderPaths[0]);
  std::unordered_set<std::string> seen;
  for (std::size_t id = 0; id < count; ++id) {
    const std::string& path = page.folderPaths[id];
    const std::size_t line = lines[id];
    if (id > 0 && (!path.starts_with(prefix) || path.size() == prefix.size())) {
      refuse(line, "a folder that lies outside the snapshot's root folder");
    }
    // Compared in decoded form, because "a&amp;b" and "a&#38;b" are different texts for the same
    // path.
    if (!seen.insert(decodeMarkupText(path)).second) refuse(line, "a folder path that an earlier record already holds");
    const std::string ownPrefix = rootPrefix(path);
    std::string_view list = page.subfolderLists[id];
    // Starting at the folder's own ID and rising with each entry, this forces every list to ascend
    // and to name only later folders. Folder 2 may list "3*7", but not "7*3", "3*3" or "1".
    std::size_t previous = id;
    while (!list.empty()) {
      const std::size_t star = list.find('*');
      const std::string_view digits = list.substr(0, star);
      list = star == std::string_view::npos ? std::string_view() : list.substr(star + 1);
      std::size_t sub = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), sub);
      // The count is tested before parents is indexed with sub; an entry other than -1 means
      // another folder has claimed it.
      if (sub <= previous || sub >= count || page.parents[sub] != -1) {
        refuse(line, "its subfolder list names a folder that cannot be its subfolder");
      }
      const std::string& subPath = page.folderPaths[sub];
      // Faults in a subfolder's path are reported on the subfolder's line, not on that of the
      // folder listing it.
      if (!subPath.starts_with(prefix)) refuse(lines[sub], "a folder that lies outside the snapshot's root folder");
      // Below "/data/", "/data/Pics" passes, while "/data/Pics/x" has a further "/" and must be
      // listed by "/data/Pics".
      if (!subPath.starts_with(ownPrefix) || subPath.size() == ownPrefix.size() ||
          subPath.find('/', ownPrefix.size()) != std::string::npos) {
        refuse(lines[sub], "a path that is not the path of the folder listing it and one more name");
      }
      page.parents[sub] = static_cast<std::int32_t>(id);
      previous = sub;
    }
  }
  for (std::size_t id = 1; id < count; ++id) {
    if (page.parents[id] < 0) refuse(lines[id], "a folder that no folder lists as its subfolder");
  }
}

std::size_t lineAt(std::string_view text, std::size_t pos) {
  // Counts line feeds only, so a CR LF pair is one line break.
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

void readHead(std::string_view head, OlderPage& page) {
  constexpr std::string_view kTitle = "<title>";
  if (const std::size_t at = head.find(kTitle); at != std::string_view::npos) {
    const std::size_t end = head.find('<', at + kTitle.size());
    // A title cut off or holding other markup is left empty; it is no reason to refuse the page.
    if (end != std::string_view::npos && head.substr(end, 8) == "</title>") {
      page.title = decodeMarkupText(head.substr(at + kTitle.size(), end - at - kTitle.size()));
    }
  }
  constexpr std::string_view kStamp = "<meta name=\"lumenfold-generated\" content=\"";
  for (std::size_t at = head.find(kStamp); at != std::string_view::npos; at = head.find(kStamp, at + 1)) {
    std::size_t end = at + kStamp.size();
    while (end < head.size() && isDigit(head[end])) ++end;
    // A stamp without digits or with other text before the closing quote is passed over, and the
    // search goes on. Without any usable stamp generatedAt stays empty.
    if (end == at + kStamp.size() || head.substr(end, 2) != "\">") continue;
    const std::string_view digits = head.substr(at + kStamp.size(), end - at - kStamp.size());
    // Starts out of range, so a number of more than 15 digits, which is not parsed at all, is
    // refused by the same test as one that is too late.
    std::int64_t time = kLatestGenerationTime + 1;
    if (digits.size() <= 15) std::from_chars(digits.data(), digits.data() + digits.size(), time);
    if (time > kLatestGenerationTime) {
      throw Refusal{"the time of writing on line " + std::to_string(lineAt(head, at)) +
                    " is not a time this snapshot can have been written"};
    }
    page.generatedAt = time;
    return;
  }
}

}  // namespace

std::string decodeMarkupText(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An "&" that starts no reference stays as it is. The result is not read again, so "&amp;lt;"
    // becomes "&lt;" and not "<".
    if (text[i] != '&' || !startsReference(text.substr(i, 12))) {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i);
    const std::string_view ref = text.substr(i + 1, end - i - 1);
    if (ref == "amp")
      out += '&';
    else if (ref == "lt")
      out += '<';
    else if (ref == "gt")
      out += '>';
    else if (ref == "quot")
      out += '"';
    else if (ref == "apos")
      out += '\'';
    else {
      // ref has lost its "&" and ";": "#x263A" is read from its third character in base 16, "#42"
      // from its second in base 10.
      const bool hex = ref[1] == 'x' || ref[1] == 'X';
      unsigned code = 0;
      std::from_chars(ref.data() + (hex ? 2 : 1), ref.data() + ref.size(), code, hex ? 16 : 10);
      // Zero, surrogates and numbers above 0x10ffff, such as "&#9999999;", are no characters that
      // can be encoded, so the replacement character stands in.
      utf8::append(out, code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || code == 0
                            ? utf8::kReplacement
                            : static_cast<char32_t>(code));
    }
    i = end;
  }
  return out;
}

std::int64_t olderEntrySize(std::string_view entry) {
  // The entry must have both stars, as those accepted by readRecordLine do. from_chars leaves the
  // 0 untouched when nothing lies between them.
  const std::size_t first = entry.find('*');
  const std::size_t second = entry.find('*', first + 1);
  std::int64_t size = 0;
  std::from_chars(entry.data() + first + 1, entry.data() + second, size);
  return size;
}

platform::Result<OlderPage> parseOlderPage(std::string_view text) {
  try {
    std::size_t first = std::string_view::npos;
    const DataMarkers* markers = nullptr;
    for (const DataMarkers& candidate : kMarkers) {
      const std::size_t at = text.find(candidate.start);
      // The earliest marker wins, so the other form's text inside a file name further down cannot
      // change the choice.
      if (at != std::string_view::npos && (first == std::string_view::npos || at < first)) {
        first = at;
        markers = &candidate;
      }
    }
    const char* noSnapshot = "it holds no Lumenfold snapshot: its folder records were not found";
    if (markers == nullptr) throw Refusal{noSnapshot};
    std::size_t pos = first + markers->start.size();
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos >= text.size() || text[pos] != '\n') throw Refusal{noSnapshot};
    ++pos;
    // Tells a page that was cut off from one with a bad record. It does not fix where the records
    // end: a file name could hold the same text, so atEnd looks for the marker at the start of a
    // line.
    if (text.find(markers->end, pos) == std::string_view::npos) {
      throw Refusal{"it ends inside its folder records: the page was not written completely"};
    }
    OlderPage page;
    const std::size_t firstLine = lineAt(text, pos);
    std::size_t line = firstLine - 1;
    std::vector<std::size_t> lines;  // of each record, for refusals
    // One blank line, LF or CR LF, may stand before the end marker.
    auto atEnd = [&] {
      const std::string_view rest = text.substr(pos);
      return rest.starts_with(markers->end) || (rest.starts_with("\n") && rest.substr(1).starts_with(markers->end)) ||
             (rest.starts_with("\r\n") && rest.substr(2).starts_with(markers->end));
    };
    while (!atEnd()) {
      ++line;
      // Allowed only after a first record. The break counts as a line but adds nothing to lines,
      // which keeps one element for each folder.
      if (text.substr(pos, kBlockBreak.size()) == kBlockBreak && !page.folderPaths.empty()) {
        pos += kBlockBreak.size();
        continue;
      }
      pos = readRecordLine(text, pos, line, page);
      lines.push_back(line);
    }
    if (page.folderPaths.empty()) throw Refusal{"it holds no folder records"};
    // Closes the last folder's range, so that fileStart[i + 1] exists for every folder i.
    page.fileStart.push_back(page.fileEntries.size());
    linkFolders(page, lines);
    // Only the text before the records is searched, so nothing in a file name can pass for the
    // title or the stamp.
    readHead(text.substr(0, first), page);
    return page;
  } catch (const Refusal& refusal) {
    return platform::failed(refusal.message);
  }
}

platform::Result<OlderPage> readOlderPage(const std::string& path) {
  platform::Result<std::string> text = readTemplateText(path);
  if (!text) {
    // The reason alone: whoever tells it names the file.
    const std::string& error = text.error();
    const std::string named = path + ": ";
    return platform::failed(error.starts_with(named) ? error.substr(named.size()) : error);
  }
  return parseOlderPage(*text);
}
