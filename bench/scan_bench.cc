// Times one scan (scanSnapshot, sorting included) of a folder: prints
// "key=value" pairs for bench/scan.sh, which measures the process's peak
// memory itself.
//
//   lumenfold_bench_scan ROOT [--hidden] [--system] [--threads N] [--cancel-at MS] [--exclude P1;P2;...]
//
// With --cancel-at the job is cancelled MS milliseconds after the start and
// the time from then until the scan has returned, every thread stopped, is
// printed as cancel_ms.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "snapshot/exclude_rules.h"
#include "snapshot/scan_pipeline.h"
#include "snapshot/worker_pool.h"

namespace {

class QuietProgress final : public JobProgress {
 public:
  void reportProgress(const ProgressReport&) override { ++reports; }
  void reportFailure(const ScanFailure&) override {}
  bool isCancelled() const override { return cancelAt && std::chrono::steady_clock::now() >= *cancelAt; }
  long reports = 0;
  std::optional<std::chrono::steady_clock::time_point> cancelAt;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ROOT [--hidden] [--system] [--threads N] [--cancel-at MS] [--exclude P1;P2;...]\n",
                 argv[0]);
    return 2;
  }
  ScanSettings settings;
  settings.rootFolder = argv[1];
  long cancelAtMs = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hidden") == 0) settings.includeHidden = true;
    if (std::strcmp(argv[i], "--system") == 0) settings.includeSystem = true;
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      settings.scanThreads = static_cast<unsigned>(std::atoi(argv[++i]));
    }
    if (std::strcmp(argv[i], "--cancel-at") == 0 && i + 1 < argc) cancelAtMs = std::atol(argv[++i]);
    if (std::strcmp(argv[i], "--exclude") == 0 && i + 1 < argc) {
      if (platform::Status split = splitExcludePatterns(argv[++i], settings.excludePatterns); !split) {
        std::fprintf(stderr, "--exclude: %s\n", split.error().c_str());
        return 2;
      }
    }
  }

  QuietProgress progress;
  auto start = std::chrono::steady_clock::now();
  if (cancelAtMs >= 0) progress.cancelAt = start + std::chrono::milliseconds(cancelAtMs);
  ScanResult scan = scanSnapshot(settings, progress);
  if (progress.cancelAt) {
    auto end = std::chrono::steady_clock::now();
    double late = std::chrono::duration<double, std::milli>(end - *progress.cancelAt).count();
    std::printf("cancelled=%d cancel_ms=%.1f\n", scan.outcome == ScanResult::Outcome::Cancelled ? 1 : 0, late);
    return 0;
  }
  auto* folders = scan.outcome == ScanResult::Outcome::Complete ? &scan.folders : nullptr;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!folders) return 1;

  std::size_t files = 0;
  for (const FolderRecord& f : *folders) files += f.files.size();
  unsigned threads = settings.scanThreads > 0 ? settings.scanThreads : defaultScanThreads();
  std::printf("seconds=%.3f folders=%zu files=%zu excluded=%llu reports=%ld threads=%u\n", seconds,
              folders->size(), files, static_cast<unsigned long long>(scan.excludedItems), progress.reports, threads);
  return 0;
}
