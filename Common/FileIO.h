// FileIO: reads and writes that go on until all bytes are moved, through
// interrupted calls and short transfers: the one place with those loops.
#pragma once

#include <cstddef>
#include <cstdint>

namespace FileIO {

// Reads exactly `size` bytes at `offset`; false on an error or when the
// file ends first.
bool ReadAt(int fd, char* data, size_t size, uint64_t offset);
// Writes all `size` bytes at `offset`; false on an error.
bool WriteAt(int fd, const char* data, size_t size, uint64_t offset);
// Writes all `size` bytes at the descriptor's position (a pipe too).
bool Write(int fd, const char* data, size_t size);

}  // namespace FileIO
