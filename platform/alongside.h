#pragma once

#include <future>
#include <system_error>
#include <utility>

namespace platform {

// Starts work() on a thread of its own, so that the caller can do something
// else meanwhile; the future gives its result (or rethrows what it threw).
// When no thread can be started, work() runs when the result is asked for.
// The future's destruction waits for the work, as std::async's does.
template <typename Work>
auto startAlongside(Work work) -> std::future<decltype(work())> {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(work));
  }
}

}  // namespace platform
