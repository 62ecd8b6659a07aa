#pragma once

namespace platform {

// From now on every block of 1 MiB or more is mapped on its own and goes
// back to the system as soon as it is freed. glibc otherwise raises that
// threshold whenever such a block is freed, after which large blocks come
// out of the threads' own heaps, which keep them resident once freed: a
// phase's buffers (the folder sort's keys, made on threads of their own)
// would then add to every later phase's peak. Does nothing where the
// allocator gives large blocks back by itself.
void returnLargeBlocksWhenFreed();

}  // namespace platform
