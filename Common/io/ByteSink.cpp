/*
 * Copies a range through a 1 MiB heap buffer with positioned reads, leaving the source
 * descriptor's position alone; a source that ends early makes it fail.
 */
#include "ByteSink.h"

#include <algorithm>
#include <memory>

#include "FileIO.h"

bool ByteSink::CopyFrom(int fd, uint64_t offset, uint64_t size)
{
    constexpr size_t kChunk = 1 << 20;
    const std::unique_ptr<char[]> chunk(new char[kChunk]);
    while (size) {
        const size_t take = size_t(std::min<uint64_t>(size, kChunk));
        if (!FileIO::ReadAt(fd, chunk.get(), take, offset) || !Write(chunk.get(), take))
            return false;
        offset += take;
        size -= take;
    }
    return true;
}
