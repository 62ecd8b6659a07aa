#pragma once

#include <chrono>

namespace platform {

// The steady clock read from the system's cheapest source, which may lag by
// a few milliseconds: for pacing what is done once in tens of milliseconds,
// but asked about a million times a second. The same time line as
// std::chrono::steady_clock.
std::chrono::steady_clock::time_point coarseSteadyNow();

}  // namespace platform
