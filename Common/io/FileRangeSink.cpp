/*
 * Writes blocks at m_offset, which moves on only after a block is completely out. A range copy
 * flushes first, so that buffered bytes keep their place ahead of it.
 */
#include "FileRangeSink.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "FileIO.h"

bool FileRangeSink::WriteOut(const char* data, size_t size)
{
    if (!FileIO::WriteAt(m_fd, data, size, m_offset))
        return false;
    m_offset += size;
    return true;
}

bool FileRangeSink::CopyFrom(int fd, uint64_t offset, uint64_t size)
{
    if (!Flush())
        return false;
    loff_t from = loff_t(offset);
    while (size) {
        loff_t to = loff_t(m_offset);
        const ssize_t n = copy_file_range(fd, &from, m_fd, &to, size_t(size), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // `from` and `size` already reflect partial copies, so the fallback does only the rest.
        if (n <= 0)  // not supported here: copy through memory instead
            return ByteSink::CopyFrom(fd, uint64_t(from), size);
        m_offset += uint64_t(n);
        size -= uint64_t(n);
    }
    return true;
}
