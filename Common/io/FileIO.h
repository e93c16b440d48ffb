// FileIO: reads and writes that go on until all bytes are moved, through
// interrupted calls and short transfers: the one place with those loops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace FileIO {

// Reads exactly `size` bytes at `offset`; false on an error or when the
// file ends first.
bool ReadAt(int fd, char* data, size_t size, uint64_t offset);
// Writes all `size` bytes at `offset`; false on an error.
bool WriteAt(int fd, const char* data, size_t size, uint64_t offset);
// Writes all `size` bytes at the descriptor's position (a pipe too, one
// left non-blocking included).
bool Write(int fd, const char* data, size_t size);

// Reads what is there, up to `size` bytes, at the descriptor's position,
// waiting for one left non-blocking by whoever opened it: the bytes read,
// 0 at the end, -1 on an error.
ssize_t ReadSome(int fd, char* data, size_t size);

// The folder temporary files go to: $TMPDIR, or /tmp.
std::string TempFolder();

// A temporary file of no name in TempFolder(), gone with the process
// whatever happens to it, open for reading and writing; -1 (errno set)
// when none can be made.
int CreateTempFile();

}  // namespace FileIO
