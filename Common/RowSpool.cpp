#include "RowSpool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "ByteSink.h"

namespace {

constexpr size_t kChunk = 8 << 20;

int CreateTempFile()
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tabulox-rows-XXXXXX";
    int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(path.c_str());  // gone with the process, whatever happens
    return fd;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

RowSpool::RowSpool(size_t memoryLimit) : m_memoryLimit(memoryLimit) {}

RowSpool::~RowSpool()
{
    Clear();
}

void RowSpool::Clear()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_fileBytes = 0;
    m_buffer.clear();
    if (m_buffer.capacity() > m_memoryLimit * 2)
        std::string().swap(m_buffer);
    m_lineStart = 0;
    m_runs.clear();
    m_rows = 0;
}

void RowSpool::EndRow(uint32_t cells)
{
    const uint64_t bytes = m_buffer.size() - m_lineStart;
    if (!m_runs.empty() && m_runs.back().cells == cells)
        m_runs.back().bytes += bytes;
    else
        m_runs.push_back({cells, bytes});
    ++m_rows;
    m_lineStart = m_buffer.size();
    if (m_buffer.size() >= m_memoryLimit)
        Spill();
}

void RowSpool::Spill()
{
    if (m_fd < 0)
        m_fd = CreateTempFile();
    // Without a usable temporary file the lines simply stay in memory.
    if (m_fd < 0 || !WriteAll(m_fd, m_buffer.data(), m_buffer.size()))
        return;
    m_fileBytes += m_buffer.size();
    m_buffer.clear();
    m_lineStart = 0;
}

// Passes `data` on, adding the missing empty cells to lines of narrow runs.
// A line ends at a line feed outside quotes; quotes inside cells are doubled,
// so counting them tells whether a line feed is inside a cell.
bool RowSpool::Replay(ByteSink& sink, uint32_t columns, size_t& run, uint64_t& runLeft,
                      bool& quoted, const char* data, size_t size, std::string& out)
{
    while (size) {
        while (runLeft == 0 && run + 1 < m_runs.size())
            runLeft = m_runs[++run].bytes;
        const size_t take = size_t(std::min<uint64_t>(runLeft, size));
        const uint32_t cells = m_runs[run].cells;
        if (cells >= columns) {
            if (!sink.Write(data, take))
                return false;
        } else {
            out.clear();
            const std::string pad(columns - cells, ',');
            for (size_t i = 0; i < take; ++i) {
                const char c = data[i];
                if (c == '"')
                    quoted = !quoted;
                else if (c == '\n' && !quoted)
                    out.append(pad);
                out.push_back(c);
            }
            if (!sink.Write(out.data(), out.size()))
                return false;
        }
        data += take;
        size -= take;
        runLeft -= take;
    }
    return true;
}

bool RowSpool::CopyTo(ByteSink& sink, uint32_t columns)
{
    if (m_runs.empty())
        return true;
    size_t run = 0;
    uint64_t runLeft = m_runs[0].bytes;
    bool quoted = false;
    std::string out;
    if (m_fd >= 0 && m_fileBytes) {
        std::unique_ptr<char[]> chunk(new char[kChunk]);
        for (uint64_t offset = 0; offset < m_fileBytes;) {
            const size_t want = size_t(std::min<uint64_t>(kChunk, m_fileBytes - offset));
            ssize_t n = pread(m_fd, chunk.get(), want, off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            if (!Replay(sink, columns, run, runLeft, quoted, chunk.get(), size_t(n), out))
                return false;
            offset += uint64_t(n);
        }
    }
    return Replay(sink, columns, run, runLeft, quoted, m_buffer.data(), m_buffer.size(), out);
}
