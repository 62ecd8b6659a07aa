#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page/page_settings.h"
#include "snapshot/records.h"
#include "snapshot/snapshot_totals.h"

// Placeholder texts ("[TITLE]", ...) and the values they become, each value
// escaped for where the placeholder stands in the template.
using PlaceholderValues = std::vector<std::pair<std::string, std::string>>;

// The program that writes the page, as the page names it.
struct ProgramInfo {
  std::string name;
  std::string version;  // as the page shows it (the short version)
  std::string homePage;
};

struct PlaceholderClock {
  std::int64_t timeRead;  // Unix seconds for "[GEN TIME]" and "[GEN STAMP]"
  std::int64_t dateRead;  // Unix seconds for "[GEN DATE]"
};

// "[TOT SIZE]" is the apparent total with each shared file once, as the page counts it.
// rootFolder: the scan's root, as "[SOURCE ROOT]" gives it to the page.
PlaceholderValues pagePlaceholders(const PageSettings& settings, std::string_view rootFolder, const SnapshotTotals& totals,
                                   const PlaceholderClock& clock, const ProgramInfo& program);

// "[NUM RECORDS]": the count of record lines the page holds, which its
// loading sign counts the folders read against. "[NUM DIRS]" is the count
// the header shows, which on the top page of a set is the whole tree's.
std::pair<std::string, std::string> recordCountPlaceholder(std::size_t recordLines);

// The link protocol of a link root whose "\" are already "/": "file://" for a
// drive form ("C:/...") or an absolute path ("/..."), else nothing.
std::string linkProtocolFor(std::string_view linkRootWithSlashes);

inline constexpr std::string_view kDirDataPlaceholder = "[DIR DATA]";

// The template with every placeholder replaced, split at its first
// "[DIR DATA]", which is dropped. The template is read once from left to
// right, so text that a value puts in is never replaced again.
struct FilledTemplate {
  bool hasDirData = false;
  std::string head;  // before the first "[DIR DATA]" (everything when none)
  std::string tail;  // after it
};

FilledTemplate fillTemplate(std::string_view text, const PlaceholderValues& values);
