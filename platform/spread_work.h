#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// Runs work(i, onCallingThread) for every i in [0, count): i = 0 on the
// calling thread, the others on threads of their own, or on the calling
// thread too when the system gives no more threads. Returns when all are done.
template <typename Work>
void spreadWork(std::size_t count, Work work) {
  std::vector<std::thread> workers;
  for (std::size_t i = 1; i < count; ++i) {
    try {
      workers.emplace_back([&work, i] { work(i, false); });
    } catch (const std::system_error&) {
      work(i, true);
    }
  }
  if (count > 0) work(0, true);
  for (auto& w : workers) w.join();
}

// How many parts to cut n items into for spreadWork: one per thread of at
// most `threads`, each of at least minimum items.
inline std::size_t spreadParts(std::size_t n, std::size_t threads, std::size_t minimum) {
  std::size_t parts = minimum > 0 ? n / minimum : n;
  if (parts > threads) parts = threads;
  return parts > 0 ? parts : 1;
}

}  // namespace platform
