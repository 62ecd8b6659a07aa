#include "platform/memory_release.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void returnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
  // Setting it keeps it from moving. Blocks of a few hundred KiB (the page
  // writer's chunks, a big folder's listing) stay in the heap, where they
  // cost no mapping each time; the folder sort's keys and the records are
  // larger.
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace platform
