#include "snapshot/exclude_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/ascii_case.h"
#include "platform/case_folding.h"
#include "platform/signals.h"
#include "platform/utf8_text.h"

namespace {

// Where "\" separates a path's parts (Windows), a pattern may use it too:
// no name holds one there.
std::string withSlashes(std::string_view pattern) {
  std::string text(pattern);
  if (platform::kPathSeparator != '/') std::replace(text.begin(), text.end(), platform::kPathSeparator, '/');
  return text;
}

std::string_view trimSlashes(std::string_view pattern) {
  while (!pattern.empty() && pattern.front() == '/') pattern.remove_prefix(1);
  while (!pattern.empty() && pattern.back() == '/') pattern.remove_suffix(1);
  return pattern;
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the character that starts at i: a UTF-8 sequence counts as one
// character, so "?" matches "é" as it does in the page's search.
std::size_t characterEnd(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && isContinuationByte(text[i])) ++i;
  return i;
}

// Byte-exact wildcard match. On a mismatch after a "*" the star takes one
// more character and matching resumes: linear in practice, never exponential.
bool wildcardMatch(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starAt = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starText = t;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      t = characterEnd(text, t);
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      t = starText = characterEnd(text, starText);
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// folder + name starts with head / ends with tail, without joining them.
bool startsWith(std::string_view folder, std::string_view name, std::string_view head) {
  std::size_t inFolder = std::min(head.size(), folder.size());
  return folder.substr(0, inFolder) == head.substr(0, inFolder) && name.starts_with(head.substr(inFolder));
}
bool endsWith(std::string_view folder, std::string_view name, std::string_view tail) {
  std::size_t inName = std::min(tail.size(), name.size());
  return name.substr(name.size() - inName) == tail.substr(tail.size() - inName) &&
         folder.ends_with(tail.substr(0, tail.size() - inName));
}

// The text in one letter case, a character at a time, so that "?" still
// takes one; an invalid sequence is kept as it stands.
void appendFolded(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      out.push_back(asciiLower(static_cast<char>(c)));
      ++pos;
      continue;
    }
    std::size_t start = pos;
    char32_t cp = utf8::next(text, pos);
    if (cp == utf8::kReplacement) {
      out.append(text.substr(start, pos - start));
    } else {
      utf8::append(out, platform::foldCase(cp));
    }
  }
}

}  // namespace

ExcludeRules::Pattern ExcludeRules::makePattern(std::string_view text) {
  Pattern p;
  p.text = std::string(text);
  std::size_t first = p.text.find_first_of("*?");
  p.wild = first != std::string::npos;
  p.headSize = p.wild ? first : p.text.size();
  p.tailSize = p.wild ? p.text.size() - p.text.find_last_of("*?") - 1 : p.text.size();
  return p;
}

bool ExcludeRules::Pattern::matches(std::string_view folder, std::string_view name, std::string& joined) const {
  if (!wild) return folder.size() + name.size() == text.size() && startsWith(folder, name, text);
  if (folder.size() + name.size() < headSize + tailSize) return false;
  if (!startsWith(folder, name, head()) || !endsWith(folder, name, tail())) return false;
  if (folder.empty()) return wildcardMatch(text, name);
  if (joined.empty()) joined.append(folder).append(name);
  return wildcardMatch(text, joined);
}

// An item's name holds no "/": what of the fixed start lies beyond the
// folder must hold none, and a fixed end holding one must end where the
// folder does.
bool ExcludeRules::Pattern::mayMatchIn(std::string_view folder) const {
  std::string_view fixedStart = head();
  std::size_t inFolder = std::min(fixedStart.size(), folder.size());
  if (folder.substr(0, inFolder) != fixedStart.substr(0, inFolder)) return false;
  if (fixedStart.find('/', inFolder) != std::string_view::npos) return false;
  if (!wild) return text.size() > folder.size();
  std::size_t lastSlash = tail().rfind('/');
  return lastSlash == std::string_view::npos || folder.ends_with(tail().substr(0, lastSlash + 1));
}

void ExcludeRules::ByteBuckets::build(const std::vector<std::pair<unsigned char, std::uint32_t>>& entries) {
  start_.fill(0);
  for (const auto& [byte, pattern] : entries) ++start_[byte + 1];
  for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
  items_.assign(entries.size(), 0);
  std::array<std::uint32_t, 257> next = start_;
  for (const auto& [byte, pattern] : entries) items_[next[byte]++] = pattern;
}

ExcludeRules::ExcludeRules(const std::vector<std::string>& patterns, bool ignoreCase) : ignoreCase_(ignoreCase) {
  for (const std::string& given : patterns) {
    const std::string pattern = withSlashes(given);
    std::string_view trimmed = trimSlashes(pattern);
    if (trimmed.empty()) continue;
    std::string folded;
    (pattern.find('/') == std::string::npos ? names_ : paths_).push_back(makePattern(comparable(trimmed, folded)));
  }
  std::vector<std::pair<unsigned char, std::uint32_t>> byLast, byFirst;
  for (std::uint32_t i = 0; i < names_.size(); ++i) {
    const Pattern& p = names_[i];
    if (p.tailSize > 0) {
      byLast.emplace_back(static_cast<unsigned char>(p.tail().back()), i);
    } else if (p.headSize > 0) {
      byFirst.emplace_back(static_cast<unsigned char>(p.head().front()), i);
    } else {
      namesAnywhere_.push_back(i);
    }
  }
  namesByLastByte_.build(byLast);
  namesByFirstByte_.build(byFirst);
}

std::string_view ExcludeRules::comparable(std::string_view text, std::string& buffer) const {
  if (!ignoreCase_) return text;
  buffer.clear();
  appendFolded(buffer, text);
  return buffer;
}

bool ExcludeRules::nameMatches(std::string_view name) const {
  if (name.empty() || names_.empty()) return false;
  std::string unused;
  auto anyMatches = [&](std::span<const std::uint32_t> candidates) {
    for (std::uint32_t i : candidates) {
      if (names_[i].matches(std::string_view(), name, unused)) return true;
    }
    return false;
  };
  return anyMatches(namesByLastByte_[static_cast<unsigned char>(name.back())]) ||
         anyMatches(namesByFirstByte_[static_cast<unsigned char>(name.front())]) || anyMatches(namesAnywhere_);
}

bool ExcludeRules::matchesName(std::string_view name) const {
  std::string folded;
  return nameMatches(comparable(name, folded));
}

bool ExcludeRules::matchesPath(std::string_view relativePath) const {
  std::string folded, unused;
  std::string_view path = comparable(relativePath, folded);
  for (const Pattern& p : paths_) {
    if (p.matches(std::string_view(), path, unused)) return true;
  }
  return false;
}

ExcludeRules::InFolder ExcludeRules::inFolder(std::string folder) const {
  InFolder rules;
  rules.rules_ = this;
  if (paths_.empty()) return rules;
  std::string folded;
  const std::string_view path = comparable(folder, folded);
  for (std::uint32_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i].mayMatchIn(path)) rules.pathPatterns_.push_back(i);
  }
  // Kept only where a pattern needs it, which most folders have none of.
  if (!rules.pathPatterns_.empty()) rules.folder_ = ignoreCase_ ? std::move(folded) : std::move(folder);
  return rules;
}

bool ExcludeRules::InFolder::matches(std::string_view name) const {
  name = rules_->comparable(name, folded_);
  if (rules_->nameMatches(name)) return true;
  std::string joined;
  for (std::uint32_t i : pathPatterns_) {
    if (rules_->paths_[i].matches(folder_, name, joined)) return true;
  }
  return false;
}

std::optional<std::string> ExcludeRules::patternProblem(std::string_view given) {
  const std::string pattern = withSlashes(given);
  std::string_view trimmed = trimSlashes(pattern);
  if (trimmed.empty()) return "the pattern names no item";
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = trimmed.find('/', start);
    std::string_view segment = trimmed.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (segment.empty() || segment == "." || segment == "..") {
      return "a path segment of the pattern is empty, \".\" or \"..\"";
    }
    if (slash == std::string_view::npos) return std::nullopt;
    start = slash + 1;
  }
}

namespace {

platform::Status addPattern(std::string_view pattern, std::vector<std::string>& patterns) {
  if (std::optional<std::string> why = ExcludeRules::patternProblem(pattern)) {
    // Built by appending: "\"" + text would draw a false overlap warning from the compiler.
    std::string text(1, '"');
    return platform::failed(text.append(pattern).append("\": ").append(*why));
  }
  patterns.emplace_back(pattern);
  return {};
}

}  // namespace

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
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (platform::Status added = addPattern(line, patterns); !added) return added;
  }
  if (in.bad()) return platform::failed(std::string(std::strerror(errno)));
  return {};
}
