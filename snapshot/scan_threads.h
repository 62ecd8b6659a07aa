#pragma once

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

// Threads the scan uses for reading ahead and for making sort keys: the
// machine's cores, at most eight (beyond that the file system gains little).
inline unsigned ScanThreadCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

// Starts up to count threads, each running its own copy of work. A system
// that refuses more threads (a limit on processes) gets fewer, maybe none:
// the scan then does the work on the job's own thread.
template <typename Work>
std::vector<std::thread> StartThreads(unsigned count, const Work& work) {
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  return threads;
}
