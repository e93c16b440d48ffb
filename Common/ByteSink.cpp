/*
 * The default copy reads a file range with pread, in pieces of up to 1 MiB, and passes each to
 * Write; the descriptor's own position stays put.
 */
#include "ByteSink.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <unistd.h>

bool ByteSink::CopyFrom(int fd, uint64_t offset, uint64_t size)
{
    constexpr size_t kChunk = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[kChunk]);
    while (size) {
        const size_t want = size_t(std::min<uint64_t>(size, kChunk));
        ssize_t n = pread(fd, chunk.get(), want, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A file that ends before `size` bytes counts as a failure.
        if (n <= 0 || !Write(chunk.get(), size_t(n)))
            return false;
        offset += uint64_t(n);
        size -= uint64_t(n);
    }
    return true;
}
