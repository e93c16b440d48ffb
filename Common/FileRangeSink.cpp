/*
 * Buffers small pieces and writes them at m_offset, which advances only by bytes that reached the
 * file. A failed write sticks, so later calls return false.
 */
#include "FileRangeSink.h"

#include "FileIO.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

FileRangeSink::FileRangeSink(int fd, uint64_t offset) : m_fd(fd), m_offset(offset)
{
    m_buffer.reserve(kBufferSize);
}

bool FileRangeSink::WriteOut(const char* data, size_t size)
{
    if (!m_failed && FileIO::WriteAt(m_fd, data, size, m_offset))
        m_offset += size;
    else
        m_failed = true;
    return !m_failed;
}

bool FileRangeSink::Flush()
{
    WriteOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return !m_failed;
}

bool FileRangeSink::Write(const char* data, size_t size)
{
    if (m_failed || (m_buffer.size() + size > kBufferSize && !Flush()))
        return false;
    // The buffer is empty here: any bytes held would have pushed the sum over the limit and been
    // flushed.
    if (size >= kBufferSize)
        return WriteOut(data, size);
    m_buffer.append(data, size);
    return true;
}

bool FileRangeSink::CopyFrom(int fd, uint64_t offset, uint64_t size)
{
    // Buffered bytes come before the copied range, so they must take their place at m_offset
    // first.
    if (!Flush())
        return false;
    loff_t from = loff_t(offset);
    while (size) {
        loff_t to = loff_t(m_offset);
        const ssize_t n = copy_file_range(fd, &from, m_fd, &to, size_t(size), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // `from` has advanced past what was copied: 4 of 10 MiB done leaves 6 to copy from there.
        if (n <= 0)  // not supported here: copy through memory instead
            return ByteSink::CopyFrom(fd, uint64_t(from), size);
        m_offset += uint64_t(n);
        size -= uint64_t(n);
    }
    return true;
}
