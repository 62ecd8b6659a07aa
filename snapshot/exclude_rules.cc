#include "snapshot/exclude_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/signals.h"

namespace {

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

ExcludeRules::ExcludeRules(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) {
    std::string_view trimmed = trimSlashes(pattern);
    if (trimmed.empty()) continue;
    (pattern.find('/') == std::string::npos ? names_ : paths_).push_back(makePattern(trimmed));
  }
}

bool ExcludeRules::matchesName(std::string_view name) const { return matchesPath(std::string_view(), name, names_); }

bool ExcludeRules::matchesPath(std::string_view relativePath) const {
  return matchesPath(std::string_view(), relativePath, paths_);
}

bool ExcludeRules::matchesPath(std::string_view folder, std::string_view name) const {
  return matchesPath(folder, name, paths_);
}

bool ExcludeRules::matchesPath(std::string_view folder, std::string_view name, const std::vector<Pattern>& patterns) {
  std::string joined;
  for (const Pattern& p : patterns) {
    if (!p.wild) {
      if (folder.size() + name.size() == p.text.size() && startsWith(folder, name, p.text)) return true;
      continue;
    }
    if (folder.size() + name.size() < p.headSize + p.tailSize) continue;
    if (!startsWith(folder, name, p.head()) || !endsWith(folder, name, p.tail())) continue;
    if (folder.empty()) {
      if (wildcardMatch(p.text, name)) return true;
      continue;
    }
    if (joined.empty()) joined.append(folder).append(name);
    if (wildcardMatch(p.text, joined)) return true;
  }
  return false;
}

std::optional<std::string> ExcludeRules::patternProblem(std::string_view pattern) {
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

bool addPattern(std::string_view pattern, std::vector<std::string>* patterns, std::string* problem) {
  if (std::optional<std::string> why = ExcludeRules::patternProblem(pattern)) {
    // Built by appending: "\"" + text would draw a false overlap warning from the compiler.
    std::string text(1, '"');
    *problem = text.append(pattern).append("\": ").append(*why);
    return false;
  }
  patterns->emplace_back(pattern);
  return true;
}

}  // namespace

bool splitExcludePatterns(std::string_view value, std::vector<std::string>* patterns, std::string* problem) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = value.find(';', start);
    std::string_view pattern = value.substr(start, end == std::string_view::npos ? end : end - start);
    if (!pattern.empty() && !addPattern(pattern, patterns, problem)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool readExcludeFile(const std::string& path, std::vector<std::string>* patterns, std::string* problem) {
  // The file may be a pipe (the shell's <(...)): opening it waits for a
  // writer and reading it for the writer's end, which only a cancel signal
  // can cut short. Nothing has been written yet.
  platform::EndAtOnceOnCancel waitMayBlock;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *problem = std::strerror(errno);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (!addPattern(line, patterns, problem)) return false;
  }
  if (in.bad()) {
    *problem = std::strerror(errno);
    return false;
  }
  return true;
}
