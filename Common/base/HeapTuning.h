// HeapTuning: how the programs ask the C library's allocator and the
// system to treat the memory they use for large buffers.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

// Keeps freed memory in the process for the next allocation instead of
// handing it back to the system at once. A conversion allocates and frees
// buffers of a megabyte or so over and over; memory the system hands out
// anew costs a page fault per page (several microseconds each on a virtual
// machine), memory kept costs nothing. The peak stays what it was.
void KeepFreedMemory();

struct FreeBuffer {
    void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char[], FreeBuffer>;

// A buffer of `size` bytes. With `hugePages` it is asked to be backed by
// huge pages where the system offers them on request: its first writes then
// cost one page fault for 2 MB instead of 512 (three times faster on a
// virtual machine, the zeroing included), but the first byte written costs
// the zeroing of 2 MB, so only for buffers that are sure to be filled.
// Throws std::bad_alloc.
Buffer AllocateBuffer(size_t size, bool hugePages);
