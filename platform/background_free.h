#pragma once

#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

// Frees what it is given on a thread of its own, so that the caller need not
// wait: a snapshot of a million names and more takes a noticeable time to
// give back. freed, when given, is called on that thread once it is done.
// When no thread can be started the value is freed here, before this returns.
template <typename T>
void freeInBackground(T owned, const std::function<void()>& freed = {}) {
  try {
    std::thread([owned = std::move(owned), freed]() mutable {
      { T gone = std::move(owned); }
      if (freed) freed();
    }).detach();
  } catch (const std::system_error&) {
    // The value went with the thread that could not start.
    if (freed) freed();
  }
}

}  // namespace platform
