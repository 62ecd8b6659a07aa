#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Small helpers shared by the scan, the page writer and job control. The two
// that only the page side calls, MakeCleanJsString and IsWildcardMatch, are
// defined in the page library (page/clean_js_string.cc, page/wildcard_match.cc).
class Utils {
 public:
  // A last-write time (seconds and nanoseconds since the epoch, UTC) as whole
  // Unix seconds, the fraction dropped toward zero. Times outside the 32-bit
  // range keep their true 64-bit value.
  static std::int64_t ToUnixTimestamp(const std::timespec& t);

  // A signed 64-bit decimal with optional white space around it and an
  // optional sign; 0 for anything else, empty text and overflow included.
  static std::int64_t ParseLong(std::string_view s);

  // Sorts folder paths into snapshot order, in place; returns the same list.
  static std::vector<std::string>& SortDirList(std::vector<std::string>& lstDirs);
  // The same order as indexes into paths, keys made on up to `threads` threads;
  // empty when stop (asked now and then on the calling thread) says yes.
  static std::vector<std::uint32_t> SnapshotOrder(const std::vector<std::string_view>& paths, unsigned threads,
                                                  const std::function<bool()>* stop = nullptr);

  // Escapes a name or folder path for a string field of a directory data record.
  static std::string MakeCleanJsString(std::string_view s);

  // "*" any run, "?" one character, everything else itself; whole text.
  static bool IsWildcardMatch(std::string_view wildcard, std::string_view text, bool casesensitive);
};
