#pragma once

#include <cstddef>
#include <optional>

namespace platform {

// How many more files and folders this process may hold open at once: its
// descriptor limit less those open now. Nothing where the system sets no
// limit that a scan could meet (Windows).
std::optional<std::size_t> spareDescriptors();

}  // namespace platform
