// HeapTuning: how the programs ask the C library's allocator to treat the
// memory they free.
#pragma once

// Keeps freed memory in the process for the next allocation instead of
// handing it back to the system at once. A conversion allocates and frees
// buffers of a megabyte or so over and over; memory the system hands out
// anew costs a page fault per page (several microseconds each on a virtual
// machine), memory kept costs nothing. The peak stays what it was.
void KeepFreedMemory();
