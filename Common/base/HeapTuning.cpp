/*
 * Tunes the allocator and hands out large buffers, falling back to plain malloc when huge pages
 * are not wanted or their allocation fails.
 */
#include "HeapTuning.h"

#include <new>

#include <malloc.h>
#include <sys/mman.h>

void KeepFreedMemory()
{
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

Buffer AllocateBuffer(size_t size, bool hugePages)
{
    constexpr size_t kHugePage = 2 << 20;
    void* p = nullptr;
#ifdef MADV_HUGEPAGE
    if (hugePages) {
        // Rounded up to whole huge pages, as aligned_alloc wants: 3 MiB becomes 4.
        const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, rounded);
        if (p)
            madvise(p, rounded, MADV_HUGEPAGE);  // only advice: without, small pages serve
    }
#endif
    if (!p)
        p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return Buffer(static_cast<char*>(p));
}
