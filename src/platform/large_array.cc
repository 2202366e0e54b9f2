#include "platform/large_array.h"

#include <sys/mman.h>

#include <new>

namespace tolvane {

void* AllocateLargeRegion(size_t bytes) {
  if (bytes == 0) return nullptr;
  // MAP_NORESERVE: a table sized from a file's length may be mostly never
  // touched, and should not count against the memory a small machine
  // lets a process commit.
  void* region = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) throw std::bad_alloc();
  // Only a hint, and only for a region that can hold a few huge pages:
  // without transparent huge pages the region works the same.
  constexpr size_t kHugeHint = size_t{4} << 20;
  if (bytes >= kHugeHint) (void)::madvise(region, bytes, MADV_HUGEPAGE);
  return region;
}

void FreeLargeRegion(void* region, size_t bytes) {
  if (region != nullptr) ::munmap(region, bytes);
}

}  // namespace tolvane
