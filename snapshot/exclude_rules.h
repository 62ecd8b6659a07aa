#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"
#include "platform/result.h"
#include "platform/wildcard.h"
#include "platform/wildcard_set.h"

// Which items a scan leaves out by pattern, in the wildcard language of
// platform/wildcard.h. A pattern without "/" matches an item's name at any
// depth; a pattern holding "/" (or the system's own separator) between its
// parts, or beginning with one, matches the item's path relative to the root
// ("photos/cache", "/build"). A pattern ending in "/" matches folders only
// ("node_modules/", as ignore files write it). Letter case counts where the
// system's names are told apart by it (POSIX) and not where they are not
// (Windows). Repeated patterns count once, and all name patterns are tried
// on a name in one pass (platform/wildcard_set.h).
class ExcludeRules {
 public:
  ExcludeRules() = default;
  // The patterns must be valid (see checkPattern).
  explicit ExcludeRules(const std::vector<std::string>& patterns, bool ignoreCase = platform::kNamesIgnoreCase);

  bool empty() const { return names_.empty() && folderNames_.empty() && paths_.empty(); }
  bool hasPathPatterns() const { return !paths_.empty(); }

  bool matchesName(std::string_view name, bool isFolder) const;
  // relativePath: the item's path below the root, "a/b/c" (no leading "/").
  bool matchesPath(std::string_view relativePath, bool isFolder) const;

  // The rules as they apply to the items of one folder: the path patterns
  // that could match an item of it are picked once. Used by one thread at a
  // time; several may use the rules at once.
  class InFolder {
   public:
    bool matches(std::string_view name, bool isFolder) const;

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

  // The patterns, as first given, that have matched no item yet; a pattern
  // given twice is named once. Read after the scan.
  std::vector<std::string> unmatchedPatterns() const;

  // Fails, saying why, for a pattern that cannot be used: one that is empty
  // once its outer "/" are dropped, or that holds an empty, "." or ".."
  // path segment (it could never match).
  static platform::Status checkPattern(std::string_view pattern);

 private:
  // A path pattern with its fixed start and end (the text before its first
  // and after its last wildcard): a path that lacks them cannot match, which
  // is all most items need to be told.
  struct PathPattern {
    std::string text;
    std::size_t headSize, tailSize;
    bool wild;
    bool foldersOnly;
    std::uint32_t rule;
    platform::WildcardPattern compiled;
    std::string_view head() const { return std::string_view(text).substr(0, headSize); }
    std::string_view tail() const { return std::string_view(text).substr(text.size() - tailSize); }
    // The path folder + name (folder "" or ending in "/"); joined is a
    // buffer for the two put together, filled when first needed.
    bool matches(std::string_view folder, std::string_view name, std::string& joined) const;
    // Whether an item of the folder could match at all.
    bool mayMatchIn(std::string_view folder) const;
  };
  static PathPattern makePathPattern(std::string_view text, bool foldersOnly, std::uint32_t rule);

  // The text as it is compared: folded to one case where case is ignored.
  std::string_view comparable(std::string_view text, std::string& buffer) const;
  bool nameMatches(std::string_view name, bool isFolder) const;
  // Marks every rule that the item matches (it is left out): a rule is
  // reported unmatched only when no item matched it.
  void noteMatches(std::string_view folder, std::string_view name, bool isFolder,
                   const std::vector<std::uint32_t>* pathPatterns) const;

  bool ignoreCase_ = false;
  platform::WildcardSet names_, folderNames_;                 // name patterns for every item, for folders only
  std::vector<std::uint32_t> ruleOfName_, ruleOfFolderName_;  // by pattern number
  std::vector<PathPattern> paths_;
  std::vector<std::string> ruleTexts_;  // each distinct rule as first given
  std::unique_ptr<std::atomic<bool>[]> ruleMatched_;
};

// Why a pattern cannot be used, at the end of the reasons below; the front
// ends say it in their user's language.
inline constexpr std::string_view kPatternNamesNoItem = "the pattern names no item";
inline constexpr std::string_view kPatternSegmentUnusable = "a path segment of the pattern is empty, \".\" or \"..\"";

// One value of patterns separated by ";" (empty ones between two ";" are
// ignored), appended to patterns; fails with the reason for the first
// unusable pattern.
platform::Status splitExcludePatterns(std::string_view value, std::vector<std::string>& patterns);

// A pattern file: one pattern a line; empty lines and lines starting with
// "#" ignored, a line's carriage return at its end dropped. Fails with the
// reason when the file cannot be read or holds an unusable pattern.
platform::Status readExcludeFile(const std::string& path, std::vector<std::string>& patterns);
