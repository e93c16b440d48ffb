/*
 * Collects small pieces in a 1 MiB buffer, which Write empties before adding a piece that would
 * overflow it. After a failed write the sink stays failed: later calls return false and write
 * nothing. The last buffered bytes leave only with Flush.
 */
#include "FdSink.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

FdSink::FdSink(int fd) : m_fd(fd)
{
    m_buffer.reserve(kBufferSize);
}

bool FdSink::WriteOut(const char* data, size_t size)
{
    while (size && !m_failed) {
        const ssize_t n = write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Left non-blocking by whoever opened it: wait for room.
            pollfd wait{m_fd, POLLOUT, 0};
            poll(&wait, 1, -1);
            continue;
        }
        if (n <= 0) {
            m_failed = true;
            break;
        }
        data += n;
        size -= size_t(n);
    }
    return !m_failed;
}

bool FdSink::Write(const char* data, size_t size)
{
    // With 1,000,000 bytes held, 48,576 more still fit; one more byte flushes first.
    if (m_failed || (m_buffer.size() + size > kBufferSize && !Flush()))
        return false;
    if (size >= kBufferSize)
        return WriteOut(data, size);
    m_buffer.append(data, size);
    return true;
}

bool FdSink::Flush()
{
    WriteOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return !m_failed;
}
