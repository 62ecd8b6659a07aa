// Times one scan (GetContent, sorting included) of a folder and measures the
// memory it holds: prints "key=value" pairs for bench/scan.sh.
//
//   lumenfold_bench_scan ROOT [--hidden] [--system]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "snapshot/get_content.h"

namespace {

class QuietWorker final : public BackgroundWorker {
 public:
  void ReportProgress(int, const std::string&) override { ++reports; }
  bool CancellationPending() const override { return false; }
  long reports = 0;
};

// A field of /proc/self/status in kB (VmRSS, VmHWM).
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::size_t n = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ROOT [--hidden] [--system]\n", argv[0]);
    return 2;
  }
  SnapSettings settings;
  settings.rootFolder = argv[1];
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hidden") == 0) settings.skipHiddenItems = false;
    if (std::strcmp(argv[i], "--system") == 0) settings.skipSystemItems = false;
  }

  QuietWorker worker;
  long baselineKb = StatusKb("VmRSS");
  auto start = std::chrono::steady_clock::now();
  ScanResult scan = GetContent(settings, worker);
  auto* folders = scan.outcome == ScanResult::Outcome::Complete ? &scan.folders : nullptr;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long peakKb = StatusKb("VmHWM");
  if (!folders) return 1;

  std::size_t files = 0, nameBytes = 0;
  for (const SnappedFolder& f : *folders) {
    nameBytes += f.Name.size() + f.Path.size();
    files += f.Files.size();
    for (const SnappedFile& file : f.Files) nameBytes += file.Name.size();
  }
  std::printf("seconds=%.3f folders=%zu files=%zu name_bytes=%zu baseline_kb=%ld peak_kb=%ld reports=%ld\n",
              seconds, folders->size(), files, nameBytes, baselineKb, peakKb, worker.reports);
  return 0;
}
