#include "platform/memory_release.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void returnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
  // glibc's own starting value; setting it keeps it from moving.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace platform
