/*
 * Decides which items a scan leaves out. The constructor sorts patterns into name and path
 * patterns and gives each distinct one a rule number, which indexes both ruleTexts_ and
 * ruleMatched_. Item text is folded by the same comparable() as the patterns, so both sides
 * compare alike. InFolder::matches first asks for a plain yes or no and only on yes lets
 * noteMatches mark every rule involved. The front-end readers at the end run checkPattern on each
 * pattern; the constructor itself only skips those with nothing left after trimming.
 */
#include "snapshot/exclude_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "platform/case_folding.h"
#include "platform/signals.h"
#include "platform/utf8_text.h"

namespace {

// Where "\" separates a path's parts (Windows), a pattern may use it too:
// no name holds one there.
std::string withSlashes(std::string_view pattern) {
  // On POSIX the separator is "/" already, so a "\" in the pattern stays an ordinary character.
  std::string text(pattern);
  if (platform::kPathSeparator != '/') std::replace(text.begin(), text.end(), platform::kPathSeparator, '/');
  return text;
}

// The result views the argument's characters, so callers keep the full pattern in a named local
// while they use it.
std::string_view trimSlashes(std::string_view pattern) {
  while (!pattern.empty() && pattern.front() == '/') pattern.remove_prefix(1);
  while (!pattern.empty() && pattern.back() == '/') pattern.remove_suffix(1);
  return pattern;
}

// folder + name starts with head / ends with tail, without joining them.
bool startsWith(std::string_view folder, std::string_view name, std::string_view head) {
  // The head is cut where the folder ends: with folder "src/", name "gen" and head "src/g", four
  // bytes are checked in the folder and "g" in the name. A head shorter than the folder leaves
  // nothing for the name to satisfy.
  std::size_t inFolder = std::min(head.size(), folder.size());
  return folder.substr(0, inFolder) == head.substr(0, inFolder) && name.starts_with(head.substr(inFolder));
}
bool endsWith(std::string_view folder, std::string_view name, std::string_view tail) {
  // Works from the back: with folder "a/b/", name "c" and tail "b/c", the last byte is checked in
  // the name and "b/" must end the folder.
  std::size_t inName = std::min(tail.size(), name.size());
  return name.substr(name.size() - inName) == tail.substr(tail.size() - inName) &&
         folder.ends_with(tail.substr(0, tail.size() - inName));
}

// The text in one letter case, a character at a time, so that "?" still
// takes one; an invalid sequence is kept as it stands.
void appendFolded(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII bytes are folded without decoding, which is all that most names need.
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      out.push_back(asciiLower(static_cast<char>(c)));
      ++pos;
      continue;
    }
    std::size_t start = pos;
    char32_t cp = utf8::next(text, pos);
    // next() moves pos past what it read, so start to pos is the sequence as it stood. Copying
    // those bytes instead of the replacement character keeps names with different invalid bytes
    // distinct.
    if (cp == utf8::kReplacement) {
      out.append(text.substr(start, pos - start));
    } else {
      utf8::append(out, platform::foldCase(cp));
    }
  }
}

}  // namespace

ExcludeRules::PathPattern ExcludeRules::makePathPattern(std::string_view text, bool foldersOnly, std::uint32_t rule) {
  std::string own(text);
  std::size_t first = own.find_first_of("*?");
  bool wild = first != std::string::npos;
  std::size_t headSize = wild ? first : own.size();
  std::size_t tailSize = wild ? own.size() - own.find_last_of("*?") - 1 : own.size();
  return PathPattern{own, headSize, tailSize, wild, foldersOnly, rule, platform::WildcardPattern(own)};
}

bool ExcludeRules::PathPattern::matches(std::string_view folder, std::string_view name, std::string& joined) const {
  // Equal length plus a matching start is equality, so a pattern without wildcards never needs the
  // joined path.
  if (!wild) return folder.size() + name.size() == text.size() && startsWith(folder, name, text);
  // Head and tail must not share bytes: "aba" starts with "ab" and ends with "ba", yet is too
  // short for "ab*ba", which needs four.
  if (folder.size() + name.size() < headSize + tailSize) return false;
  if (!startsWith(folder, name, head()) || !endsWith(folder, name, tail())) return false;
  if (folder.empty()) return compiled.matches(name);
  // Filled by the first pattern that gets this far and reused by the next ones, so a caller must
  // pass an empty buffer for each new item.
  if (joined.empty()) joined.append(folder).append(name);
  return compiled.matches(joined);
}

// An item's name holds no "/": what of the fixed start lies beyond the
// folder must hold none, and a fixed end holding one must end where the
// folder does.
bool ExcludeRules::PathPattern::mayMatchIn(std::string_view folder) const {
  std::string_view fixedStart = head();
  std::size_t inFolder = std::min(fixedStart.size(), folder.size());
  if (folder.substr(0, inFolder) != fixedStart.substr(0, inFolder)) return false;
  if (fixedStart.find('/', inFolder) != std::string_view::npos) return false;
  if (!wild) return text.size() > folder.size();
  std::size_t lastSlash = tail().rfind('/');
  return lastSlash == std::string_view::npos || folder.ends_with(tail().substr(0, lastSlash + 1));
}

ExcludeRules::ExcludeRules(const std::vector<std::string>& patterns, bool ignoreCase) : ignoreCase_(ignoreCase) {
  // Each distinct rule once: what it applies to and its text as compared.
  std::unordered_map<std::string, std::uint32_t> rules;
  // Both flags are read from the untrimmed pattern, since trimming removes the slashes that tell
  // them: "/build" becomes the text "build" but stays a path pattern, matching below the root
  // only.
  for (const std::string& given : patterns) {
    const std::string pattern = withSlashes(given);
    std::string_view trimmed = trimSlashes(pattern);
    if (trimmed.empty()) continue;
    const bool foldersOnly = pattern.back() == '/';
    const bool isPath = pattern.front() == '/' || trimmed.find('/') != std::string_view::npos;
    std::string folded;
    const std::string text(comparable(trimmed, folded));
    // The prefix keeps rules apart that share a text: "build" gives "nabuild", "build/" gives
    // "ndbuild" and "/build" gives "pabuild".
    const std::string key = std::string(1, isPath ? 'p' : 'n') + (foldersOnly ? 'd' : 'a') + text;
    // The number is the index that push_back fills below, so the two must stay in step: a repeated
    // pattern leaves before either changes.
    auto [it, added] = rules.emplace(key, static_cast<std::uint32_t>(ruleTexts_.size()));
    if (!added) continue;
    const std::uint32_t rule = it->second;
    ruleTexts_.push_back(given);
    if (isPath) {
      paths_.push_back(makePathPattern(text, foldersOnly, rule));
      continue;
    }
    platform::WildcardSet& set = foldersOnly ? folderNames_ : names_;
    std::vector<std::uint32_t>& ruleOf = foldersOnly ? ruleOfFolderName_ : ruleOfName_;
    const std::uint32_t number = set.add(text);
    // The set numbers its patterns on its own, so this table leads from its number back to the
    // rule.
    if (number >= ruleOf.size()) ruleOf.resize(number + 1);
    ruleOf[number] = rule;
  }
  // Built once all patterns are added and before any name is tried. The flags made below all start
  // as false.
  names_.build();
  folderNames_.build();
  ruleMatched_ = std::make_unique<std::atomic<bool>[]>(ruleTexts_.size());
}

// Returns either text itself or a view of buffer, so the buffer must outlive the result and must
// not be refilled while it is in use.
std::string_view ExcludeRules::comparable(std::string_view text, std::string& buffer) const {
  if (!ignoreCase_) return text;
  buffer.clear();
  appendFolded(buffer, text);
  return buffer;
}

// Expects a name that has been through comparable(). An empty name matches nothing, not even "*".
bool ExcludeRules::nameMatches(std::string_view name, bool isFolder) const {
  if (name.empty()) return false;
  return names_.matchesAny(name) || (isFolder && folderNames_.matchesAny(name));
}

void ExcludeRules::noteMatches(std::string_view folder, std::string_view name, bool isFolder,
                               const std::vector<std::uint32_t>* pathPatterns) const {
  // Relaxed order is enough: a flag only goes from false to true, and no other data is published
  // through it.
  auto mark = [this](std::uint32_t rule) { ruleMatched_[rule].store(true, std::memory_order_relaxed); };
  names_.forEachMatch(name, [&](std::uint32_t number) { mark(ruleOfName_[number]); });
  if (isFolder) folderNames_.forEachMatch(name, [&](std::uint32_t number) { mark(ruleOfFolderName_[number]); });
  std::string joined;
  auto tryPath = [&](const PathPattern& p) {
    if ((!p.foldersOnly || isFolder) && p.matches(folder, name, joined)) mark(p.rule);
  };
  // Null means every path pattern is tried; an empty list means none is.
  if (pathPatterns != nullptr) {
    for (std::uint32_t i : *pathPatterns) tryPath(paths_[i]);
  } else {
    for (const PathPattern& p : paths_) tryPath(p);
  }
}

bool ExcludeRules::matchesName(std::string_view name, bool isFolder) const {
  std::string folded;
  name = comparable(name, folded);
  if (!nameMatches(name, isFolder)) return false;
  noteMatches({}, name, isFolder, nullptr);
  return true;
}

bool ExcludeRules::matchesPath(std::string_view relativePath, bool isFolder) const {
  // The whole path is passed as the name with an empty folder, so matches() never fills the
  // joining buffer.
  std::string folded, unused;
  std::string_view path = comparable(relativePath, folded);
  for (const PathPattern& p : paths_) {
    if ((!p.foldersOnly || isFolder) && p.matches(std::string_view(), path, unused)) {
      ruleMatched_[p.rule].store(true, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

// The result points back to these rules, which must outlive it and stay where they are.
ExcludeRules::InFolder ExcludeRules::inFolder(std::string folder) const {
  InFolder rules;
  rules.rules_ = this;
  if (paths_.empty()) return rules;
  std::string folded;
  // Without folding, path views folder itself, so folder may be moved into the result only after
  // the loop.
  const std::string_view path = comparable(folder, folded);
  for (std::uint32_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i].mayMatchIn(path)) rules.pathPatterns_.push_back(i);
  }
  // Kept only where a pattern needs it, which most folders have none of.
  if (!rules.pathPatterns_.empty()) rules.folder_ = ignoreCase_ ? std::move(folded) : std::move(folder);
  return rules;
}

bool ExcludeRules::InFolder::matches(std::string_view name, bool isFolder) const {
  // folded_ is a member so that its memory is reused from item to item; this is why one InFolder
  // serves one thread at a time.
  name = rules_->comparable(name, folded_);
  bool matched = rules_->nameMatches(name, isFolder);
  std::string joined;
  // Stops at the first hit, since one is enough to leave the item out. noteMatches then goes over
  // the patterns again for the rest, a cost that only matched items pay.
  for (std::size_t k = 0; !matched && k < pathPatterns_.size(); ++k) {
    const PathPattern& p = rules_->paths_[pathPatterns_[k]];
    matched = (!p.foldersOnly || isFolder) && p.matches(folder_, name, joined);
  }
  if (matched) rules_->noteMatches(folder_, name, isFolder, &pathPatterns_);
  return matched;
}

std::vector<std::string> ExcludeRules::unmatchedPatterns() const {
  std::vector<std::string> unmatched;
  for (std::size_t i = 0; i < ruleTexts_.size(); ++i) {
    if (!ruleMatched_[i].load(std::memory_order_relaxed)) unmatched.push_back(ruleTexts_[i]);
  }
  return unmatched;
}

platform::Status ExcludeRules::checkPattern(std::string_view given) {
  const std::string pattern = withSlashes(given);
  std::string_view trimmed = trimSlashes(pattern);
  if (trimmed.empty()) return platform::failed(std::string(kPatternNamesNoItem));
  std::size_t start = 0;
  // The outer slashes are gone, so an empty segment means two slashes in a row, as in "a//b".
  // Segments are compared whole: "..x" passes, "a/./b" fails at its second segment.
  for (;;) {
    std::size_t slash = trimmed.find('/', start);
    std::string_view segment = trimmed.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (segment.empty() || segment == "." || segment == "..") {
      return platform::failed(std::string(kPatternSegmentUnusable));
    }
    if (slash == std::string_view::npos) return {};
    start = slash + 1;
  }
}

namespace {

// The pattern is stored as given, slashes included, because the constructor reads its meaning from
// them and unmatchedPatterns() shows it to the user.
platform::Status addPattern(std::string_view pattern, std::vector<std::string>& patterns) {
  if (platform::Status usable = ExcludeRules::checkPattern(pattern); !usable) {
    // Built by appending: "\"" + text would draw a false overlap warning from the compiler.
    std::string text(1, '"');
    return platform::failed(text.append(pattern).append("\": ").append(usable.error()));
  }
  patterns.emplace_back(pattern);
  return {};
}

}  // namespace

// "a;;b" yields "a" and "b". When a pattern is refused, those before it have already been
// appended.
platform::Status splitExcludePatterns(std::string_view value, std::vector<std::string>& patterns) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = value.find(';', start);
    std::string_view pattern = value.substr(start, end == std::string_view::npos ? end : end - start);
    if (!pattern.empty()) {
      if (platform::Status added = addPattern(pattern, patterns); !added) return added;
    }
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
}

platform::Status readExcludeFile(const std::string& path, std::vector<std::string>& patterns) {
  // The file may be a pipe (the shell's <(...)): opening it waits for a
  // writer and reading it for the writer's end, which only a cancel signal
  // can cut short. Nothing has been written yet.
  platform::EndAtOnceOnCancel waitMayBlock;
  std::ifstream in(path, std::ios::binary);
  if (!in) return platform::failed(std::string(std::strerror(errno)));
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary, so the "\r" of a CRLF line end is still there on every system.
    // It goes before the empty check, so that a blank CRLF line counts as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (platform::Status added = addPattern(line, patterns); !added) return added;
  }
  // Reaching the end of the file also ends the loop but does not set bad(); only a read error
  // does.
  if (in.bad()) return platform::failed(std::string(std::strerror(errno)));
  return {};
}
