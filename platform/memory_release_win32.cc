#include "platform/memory_release.h"

namespace platform {

// The Windows heap serves large blocks from their own virtual allocations
// and releases them when they are freed.
void returnLargeBlocksWhenFreed() {}

}  // namespace platform
