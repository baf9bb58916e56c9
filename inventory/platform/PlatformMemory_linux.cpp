// Allocator settings of glibc.
#include <malloc.h>

#include "platform/Platform.h"

namespace platform {

void KeepFreedMemoryForReuse() {
    // Buffers up to 32 MB come from the heap (not fresh mappings), and up to 64 MB of free heap
    // is kept: the PDF writer's per-page buffers are then reused instead of cleared anew.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

void ReturnFreedMemory() {
    malloc_trim(0);
}

}  // namespace platform
