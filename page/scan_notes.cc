/*
 * Turns what a scan had to leave out into one JSON data element, and places such an element in the
 * tail of a page. The two steps are separate: the first builds the text from the scan's result and
 * settings, the second treats it as an opaque string and only looks for where it goes.
 */
#include "page/scan_notes.h"

#include "platform/ascii_case.h"
#include "page/page_escape.h"

namespace {

std::string idList(const std::vector<std::uint32_t>& ids) {
  std::string out = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(ids[i]);
  }
  out += ']';
  return out;
}

}  // namespace

std::string scanNotesBlock(const ScanResult& scan, const ScanSettings& settings) {
  std::string patterns = "[";
  for (std::size_t i = 0; i < settings.excludePatterns.size(); ++i) {
    // The escaped text is also a valid JSON string, and cannot close the element.
    if (i > 0) patterns += ',';
    patterns += '"';
    patterns += escapeJsString(settings.excludePatterns[i]);
    patterns += '"';
  }
  patterns += "]";
  // unreadableItems has to count the unlisted folders as well, since they are subtracted here: 5
  // items with 2 unlisted folders leave 3.
  return "<script type=\"application/json\" id=\"read_failures_data\">{\"unlistedFolders\":" +
         idList(scan.unlistedFolders) +
         ",\"unreadableFiles\":" + std::to_string(scan.unreadableItems - scan.unlistedFolders.size()) +
         ",\"excludedItems\":" + std::to_string(scan.excludedItems) + ",\"excludePatterns\":" + patterns +
         ",\"otherDeviceFolders\":" + idList(scan.otherDeviceFolders) + "}</script>\n";
}

std::string withScanNotes(const std::string& tail, const std::string& block) {
  // Markup is matched without regard to case.
  std::size_t at = std::string::npos;
  // Goes on after a match, so that the last one wins.
  for (std::size_t pos = tail.find('<'); pos != std::string::npos; pos = tail.find('<', pos + 1)) {
    if (startsWithIgnoringAsciiCase(std::string_view(tail).substr(pos), "</body>")) at = pos;
  }
  if (at == std::string::npos) return tail + block;
  return tail.substr(0, at) + block + tail.substr(at);
}
