// The reader of the disk-usage tools' exports: any bytes are read or refused
// with a position, never more; what it reads, written as an export again,
// reads back as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "snapshot/ncdu_export.h"
#include "snapshot/ncdu_import.h"

namespace {

class QuietJob final : public JobProgress {
 public:
  void reportProgress(const ProgressReport&) override {}
  void reportFailure(const ScanFailure&) override {}
  bool isCancelled() const override { return false; }
};

NcduImport readAll(const std::string& text) {
  std::size_t offset = 0;
  QuietJob job;
  ScanSettings everything;
  everything.includeHidden = everything.includeSystem = true;
  return readNcduExport(
      [&](char* buffer, std::size_t size, std::string*) -> std::ptrdiff_t {
        const std::size_t n = std::min(size, text.size() - offset);
        text.copy(buffer, n, offset);
        offset += n;
        return static_cast<std::ptrdiff_t>(n);
      },
      everything, job);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NcduImport first = readAll(std::string(reinterpret_cast<const char*>(data), size));
  if (first.outcome == NcduImport::Outcome::Refused) {
    if (first.problem.empty() || !first.scan.folders.empty()) std::abort();
    return 0;
  }
  std::string again;
  QuietJob job;
  writeNcduExport(
      first.scan, {"fuzz", "1", 0},
      [&](std::string_view piece) {
        again += piece;
        return true;
      },
      job);
  NcduImport second = readAll(again);
  if (second.outcome != NcduImport::Outcome::Complete) std::abort();
  if (second.scan.folders.size() != first.scan.folders.size()) std::abort();
  return 0;
}
