/*
 * Builds by hand the JSON that links a top page and its subtree pages, and wraps either form in
 * the same script element. Text passes through jsonString on its way in, while numbers go in as
 * they are.
 */
#include "page/split_data.h"

#include "page/page_escape.h"

namespace {

std::string blockOf(const std::string& json) {
  return "<script type=\"application/json\" id=\"split_data\">" + json + "</script>\n";
}

// Links are percent-encoded already; escaped all the same, they can never end the element.
std::string jsonString(std::string_view text) { return '"' + escapeJsString(text) + '"'; }

}  // namespace

// Entries keep the order of the vector, so the caller has to pass them by ascending folder ID.
// With no subtrees the list is written empty.
std::string topPageDataBlock(const std::vector<SubtreeLink>& subtrees) {
  std::string json = "{\"subtrees\":[";
  for (std::size_t i = 0; i < subtrees.size(); ++i) {
    const SubtreeLink& subtree = subtrees[i];
    if (i > 0) json += ',';
    json += "{\"folder\":" + std::to_string(subtree.folder) + ",\"link\":" + jsonString(subtree.link) +
            ",\"folders\":" + std::to_string(subtree.totals.folders) +
            ",\"files\":" + std::to_string(subtree.totals.files) +
            ",\"bytes\":" + std::to_string(subtree.totals.apparentBytes) +
            ",\"onDisk\":" + std::to_string(subtree.totals.bytesOnDisk) + '}';
  }
  return blockOf(json + "]}");
}

std::string subtreePageDataBlock(std::string_view topLink) { return blockOf("{\"top\":" + jsonString(topLink) + '}'); }
