/*
 * Each function gives Loop a lambda that makes one system call for the bytes still due, and Loop
 * repeats it until they add up to `size`. A size of 0 succeeds without a call.
 */
#include "FileIO.h"

#include <cerrno>

#include <unistd.h>

namespace {

// Calls `transfer(done)` until `size` bytes are moved; false when it fails
// or moves nothing.
template <typename Transfer>
bool Loop(size_t size, Transfer&& transfer)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is how pread reports the end of the file; going on would loop forever.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool FileIO::ReadAt(int fd, char* data, size_t size, uint64_t offset)
{
    return Loop(size, [&](size_t done) { return pread(fd, data + done, size - done, off_t(offset + done)); });
}

bool FileIO::WriteAt(int fd, const char* data, size_t size, uint64_t offset)
{
    return Loop(size, [&](size_t done) { return pwrite(fd, data + done, size - done, off_t(offset + done)); });
}

bool FileIO::Write(int fd, const char* data, size_t size)
{
    return Loop(size, [&](size_t done) { return write(fd, data + done, size - done); });
}
