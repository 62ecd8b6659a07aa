#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"
#include "platform/result.h"

// Which items a scan leaves out by pattern. A pattern without "/" matches an
// item's name at any depth; a pattern holding "/" (or the system's own
// separator) matches the item's path relative to the root ("photos/cache";
// a leading or trailing "/" is ignored). "*" matches any run of characters, "?" exactly one, everything
// else itself; letter case counts where the system's names are told apart
// by it (POSIX) and not where they are not (Windows).
class ExcludeRules {
 public:
  ExcludeRules() = default;
  // The patterns must be valid (see patternProblem).
  explicit ExcludeRules(const std::vector<std::string>& patterns, bool ignoreCase = platform::kNamesIgnoreCase);

  bool empty() const { return names_.empty() && paths_.empty(); }
  bool hasPathPatterns() const { return !paths_.empty(); }

  bool matchesName(std::string_view name) const;
  // relativePath: the item's path below the root, "a/b/c" (no leading "/").
  bool matchesPath(std::string_view relativePath) const;

  // The rules as they apply to the items of one folder: the path patterns
  // that could match an item of it are picked once, and an item is then
  // checked against those and against the name patterns that its first and
  // last byte allow, so most items are told in a test or two. Used by one
  // thread at a time.
  class InFolder {
   public:
    bool matches(std::string_view name) const;

   private:
    friend class ExcludeRules;
    const ExcludeRules* rules_ = nullptr;
    std::string folder_;
    std::vector<std::uint32_t> pathPatterns_;
    mutable std::string folded_;
  };
  // folder: the folder's path below the root, "" for the root itself, else
  // ending in "/" ("a/b/").
  InFolder inFolder(std::string folder) const;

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
    // The path folder + name (folder "" or ending in "/"); joined is a
    // buffer for the two put together, filled when first needed.
    bool matches(std::string_view folder, std::string_view name, std::string& joined) const;
    // Whether an item of the folder could match at all.
    bool mayMatchIn(std::string_view folder) const;
  };
  static Pattern makePattern(std::string_view text);

  // Pattern numbers grouped by one byte.
  class ByteBuckets {
   public:
    void build(const std::vector<std::pair<unsigned char, std::uint32_t>>& entries);
    std::span<const std::uint32_t> operator[](unsigned char byte) const {
      return std::span(items_).subspan(start_[byte], start_[byte + 1] - start_[byte]);
    }

   private:
    std::array<std::uint32_t, 257> start_{};
    std::vector<std::uint32_t> items_;
  };

  // The text as it is compared: folded to one case where case is ignored.
  std::string_view comparable(std::string_view text, std::string& buffer) const;
  bool nameMatches(std::string_view name) const;

  bool ignoreCase_ = false;
  std::vector<Pattern> names_;
  std::vector<Pattern> paths_;
  // The name patterns by the last byte of their fixed end; those without
  // one by the first byte of their fixed start; those with neither apart.
  ByteBuckets namesByLastByte_, namesByFirstByte_;
  std::vector<std::uint32_t> namesAnywhere_;
};

// One value of patterns separated by ";" (empty ones between two ";" are
// ignored), appended to patterns; fails with the reason for the first
// unusable pattern.
platform::Status splitExcludePatterns(std::string_view value, std::vector<std::string>& patterns);

// A pattern file: one pattern a line; empty lines and lines starting with
// "#" ignored, a line's carriage return at its end dropped. Fails with the
// reason when the file cannot be read or holds an unusable pattern.
platform::Status readExcludeFile(const std::string& path, std::vector<std::string>& patterns);
