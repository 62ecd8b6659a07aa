#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

// The snapshot in an earlier page, read from its text without running any
// of it, by the same strict grammar as the page's own reader of another
// page: the record lines between the markers (and "</script><script>" lines
// between them, where the records span several script blocks), the title and
// the generation stamp. A page that breaks the grammar anywhere in its
// records is refused whole.
//
// Paths, names and entries keep their markup-text form ("&amp;" stays), with
// the script escapes read ("\\" is one backslash), exactly as the page holds
// them once its script runs.
struct OlderPage {
  std::string title;                        // decoded
  std::optional<std::int64_t> generatedAt;  // Unix seconds, when the page has its stamp
  std::vector<std::string> folderPaths;     // "/srv/share/video", in walk order
  std::vector<std::string> folderTimes;     // digits, "-" or empty
  std::vector<std::size_t> fileStart;       // folder i's entries are fileStart[i] .. fileStart[i + 1]
  std::vector<std::string> fileEntries;     // "name*size*time"
  std::vector<std::string> subfolderLists;  // "3*7", as in the records
  std::vector<std::int32_t> parents;        // -1 for the root
};

// Reads an earlier page; refuses it (why, and on which line) when it is not
// a page of this program or its records break the grammar.
platform::Result<OlderPage> parseOlderPage(std::string_view text);

// Reads the file and parses it; a file that cannot be read says so with
// the system's reason.
platform::Result<OlderPage> readOlderPage(const std::string& path);

// Markup text ("a &amp; b") as plain text: the references the page writer
// uses, by name and by number.
std::string decodeMarkupText(std::string_view text);

// The size field of an entry ("name*size*time"); 0 when it is empty.
std::int64_t olderEntrySize(std::string_view entry);
