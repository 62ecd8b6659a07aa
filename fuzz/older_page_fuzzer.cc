// The reader of an earlier page (-compare:): any text either reads as a
// snapshot whose folders link up, or is refused with a reason; a snapshot it
// reads compares with a scan without fault, its block closing no element.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "page/comparison_data.h"
#include "page/older_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Result<OlderPage> read = parseOlderPage(text);
  if (!read) {
    if (read.error().empty()) std::abort();
    return 0;
  }
  const OlderPage& page = *read;
  const std::size_t count = page.folderPaths.size();
  if (count == 0 || page.fileStart.size() != count + 1 || page.parents.size() != count) std::abort();
  if (page.fileStart.back() != page.fileEntries.size() || page.parents[0] != -1) std::abort();
  for (std::size_t id = 1; id < count; ++id) {
    if (page.parents[id] < 0 || static_cast<std::size_t>(page.parents[id]) >= id) std::abort();
  }
  FolderRecord root("r", "/");
  root.files.emplace_back("a");
  const ComparisonData compared = compareWithOlderPage({root}, page, "older.html");
  // Only the block's own end closes its element.
  if (compared.block.find("</") != compared.block.size() - std::string_view("</script>\n").size()) std::abort();
  return 0;
}
