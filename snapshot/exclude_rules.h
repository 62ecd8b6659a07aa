#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which items a scan leaves out by pattern. A pattern without "/" matches an
// item's name at any depth; a pattern holding "/" matches the item's path
// relative to the root ("photos/cache"; a leading or trailing "/" is
// ignored). "*" matches any run of characters, "?" exactly one, everything
// else itself; case counts on POSIX.
class ExcludeRules {
 public:
  ExcludeRules() = default;
  // The patterns must be valid (see patternProblem).
  explicit ExcludeRules(const std::vector<std::string>& patterns);

  bool empty() const { return names_.empty() && paths_.empty(); }
  bool hasPathPatterns() const { return !paths_.empty(); }

  bool matchesName(std::string_view name) const;
  // relativePath: the item's path below the root, "a/b/c" (no leading "/").
  bool matchesPath(std::string_view relativePath) const;
  // The same for the path folder + name (folder "" or ending in "/"), put
  // together only when a pattern's fixed start and end allow a match.
  bool matchesPath(std::string_view folder, std::string_view name) const;

  // Why a pattern cannot be used, or nothing when it can: one that is empty
  // once its outer "/" are dropped, or that holds an empty, "." or ".."
  // path segment (it could never match).
  static std::optional<std::string> patternProblem(std::string_view pattern);

 private:
  // A pattern with its fixed start and end (the text before its first and
  // after its last wildcard): a text that lacks them cannot match, which is
  // all most items need to be told.
  struct Pattern {
    std::string text;
    std::size_t headSize, tailSize;
    bool wild;
    std::string_view head() const { return std::string_view(text).substr(0, headSize); }
    std::string_view tail() const { return std::string_view(text).substr(text.size() - tailSize); }
  };
  static Pattern makePattern(std::string_view text);
  static bool matchesPath(std::string_view folder, std::string_view name, const std::vector<Pattern>& patterns);
  std::vector<Pattern> names_;
  std::vector<Pattern> paths_;
};

// One value of patterns separated by ";" (empty ones between two ";" are
// ignored), appended to patterns; false with the reason for the first
// unusable pattern.
bool splitExcludePatterns(std::string_view value, std::vector<std::string>* patterns, std::string* problem);

// A pattern file: one pattern a line; empty lines and lines starting with
// "#" ignored, a line's carriage return at its end dropped. False with the
// reason when the file cannot be read or holds an unusable pattern.
bool readExcludeFile(const std::string& path, std::vector<std::string>* patterns, std::string* problem);
