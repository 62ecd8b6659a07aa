#include "platform/descriptors.h"

namespace platform {

// Handles are limited only by memory: the scan waits out a shortage as it
// does on POSIX, without a budget of its own.
std::optional<std::size_t> spareDescriptors() { return std::nullopt; }

}  // namespace platform
