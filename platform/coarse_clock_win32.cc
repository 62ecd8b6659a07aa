#include "platform/coarse_clock.h"

namespace platform {

// The performance counter behind the steady clock is cheap to read here.
std::chrono::steady_clock::time_point coarseSteadyNow() { return std::chrono::steady_clock::now(); }

}  // namespace platform
