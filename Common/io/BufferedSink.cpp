/*
 * Gathers writes in a 1 MiB string and passes them on to WriteOut in blocks; the first failure
 * sticks, and later writes are refused.
 */
#include "BufferedSink.h"

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

BufferedSink::BufferedSink()
{
    m_buffer.reserve(kBufferSize);
}

bool BufferedSink::Pass(const char* data, size_t size)
{
    m_failed = m_failed || !WriteOut(data, size);
    return !m_failed;
}

bool BufferedSink::Flush()
{
    if (!m_buffer.empty())
        Pass(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return !m_failed;
}

bool BufferedSink::Write(const char* data, size_t size)
{
    if (m_failed || (m_buffer.size() + size > kBufferSize && !Flush()))
        return false;
    // The buffer is empty by now, so a block this large can bypass it without overtaking earlier
    // bytes.
    if (size >= kBufferSize)
        return Pass(data, size);
    m_buffer.append(data, size);
    return true;
}
