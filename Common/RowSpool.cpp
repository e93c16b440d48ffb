/*
 * Collects finished lines in memory, moves them to a temporary file in batches, and writes them
 * out in order. Every stored byte has one offset: the file comes first, then the buffer, and the
 * runs cover that space from zero without gaps. CopyTo walks the runs, copying those that need no
 * change and sending the others through LineRewriter, then does the same for each tail.
 */
#include "RowSpool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "ByteSink.h"
#include "LineRewriter.h"

namespace {

constexpr size_t kChunk = 1 << 20;

int CreateTempFile()
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tabulox-rows-XXXXXX";
    int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(path.c_str());  // gone with the process, whatever happens
    return fd;
}

bool ReadAt(int fd, char* data, size_t size, uint64_t offset)
{
    while (size) {
        ssize_t n = pread(fd, data, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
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

RowSpool::RowSpool(size_t memoryLimit) : m_memoryLimit(memoryLimit)
{
    // Allocated once: a buffer that keeps growing costs a page fault per page.
    Grow(memoryLimit + (64 << 10));
}

// Copies only the m_used bytes of closed lines, so a pointer from an earlier Reserve dies here,
// along with whatever an open line had written.
void RowSpool::Grow(size_t bytes)
{
    const size_t capacity = std::max(m_capacity * 2, m_used + bytes);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (m_used)
        std::memcpy(data.get(), m_data.get(), m_used);
    m_data = std::move(data);
    m_capacity = capacity;
}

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
    m_used = 0;
    if (m_capacity > m_memoryLimit * 2) {  // a huge line made it grow
        m_data.reset();
        // With m_used and m_capacity both zero, Grow copies nothing and returns to the starting
        // size instead of doubling the huge one.
        m_capacity = 0;
        Grow(m_memoryLimit + (64 << 10));
    }
    m_runs.clear();
    m_rows = 0;
    m_tails.clear();
}

void RowSpool::EndRow(char* end, uint32_t cells)
{
    const uint64_t bytes = uint64_t(end - (m_data.get() + m_used));
    // Only the latest run is compared, which keeps runs in byte order: rows of 3, 3, 5 and 3 cells
    // give three runs.
    if (m_runs.empty() || m_runs.back().cells != cells)
        m_runs.push_back({cells, 0, 0});
    m_runs.back().bytes += bytes;
    ++m_runs.back().rows;
    ++m_rows;
    m_used += bytes;
    if (m_used >= m_memoryLimit)
        Spill();
}

void RowSpool::Spill()
{
    if (m_fd < 0)
        m_fd = CreateTempFile();
    // Without a usable temporary file the lines simply stay in memory.
    if (m_fd < 0 || !WriteAll(m_fd, m_data.get(), m_used)) {
        // No further spill is tried. Bytes a failed write left in the file lie past m_fileBytes,
        // which is unchanged, so they are not read, and the buffer still holds these lines.
        m_memoryLimit = SIZE_MAX;
        return;
    }
    m_fileBytes += m_used;
    m_used = 0;
}

// Calls `piece` on bytes [begin, begin + size) of the spool, which runs
// over the temporary file and then the memory buffer, in pieces.
template <typename Piece>
bool RowSpool::ForEachPiece(uint64_t begin, uint64_t size, Piece&& piece)
{
    std::unique_ptr<char[]> chunk;
    while (size) {
        const char* data;
        size_t take;
        if (begin < m_fileBytes) {
            // Stops where the file part ends: with m_fileBytes at 100, a range of 30 bytes from 90
            // takes 10 here, then 20 from the start of the buffer.
            take = size_t(std::min<uint64_t>({size, m_fileBytes - begin, kChunk}));
            if (!chunk)
                chunk.reset(new char[kChunk]);
            if (!ReadAt(m_fd, chunk.get(), take, begin))
                return false;
            data = chunk.get();
        } else {
            take = size_t(size);
            data = m_data.get() + (begin - m_fileBytes);
        }
        if (!piece(data, take))
            return false;
        begin += take;
        size -= take;
    }
    return true;
}

bool RowSpool::CopyRange(ByteSink& sink, uint64_t begin, uint64_t size)
{
    if (begin < m_fileBytes) {
        // Inside the kernel where it can.
        const uint64_t take = std::min(size, m_fileBytes - begin);
        if (!sink.CopyFrom(m_fd, begin, take))
            return false;
        begin += take;
        size -= take;
    }
    return ForEachPiece(begin, size, [&](const char* data, size_t n) { return sink.Write(data, n); });
}

bool RowSpool::RewriteRange(ByteSink& sink, uint64_t begin, uint64_t size, std::string pad, uint64_t numberOffset)
{
    // One rewriter serves the whole run, because a piece can end in the middle of a line.
    LineRewriter rewriter(sink, std::move(pad), numberOffset);
    return ForEachPiece(begin, size, [&](const char* data, size_t n) { return rewriter.Feed(data, n); }) &&
           rewriter.Finish();
}

void RowSpool::Append(std::unique_ptr<RowSpool> tail, uint64_t numberOffset)
{
    // The tail's count already includes its own tails, so RowCount stays the total, while m_runs
    // describes our bytes alone.
    m_rows += tail->m_rows;
    m_tails.push_back({std::move(tail), numberOffset});
}

// Our lines, widened to `columns` cells, take this many bytes.
uint64_t RowSpool::WrittenSize(uint32_t columns) const
{
    uint64_t size = 0;
    // Each missing cell costs one comma: 10 rows of 3 cells widened to 5 add 20 bytes.
    for (const Run& run : m_runs)
        size += run.bytes + (run.cells < columns ? run.rows * (columns - run.cells) : 0);
    return size;
}

// The lines of the later stretches are written by a second thread, at the
// place ours end, where the sink can take them so.
bool RowSpool::CopyTo(ByteSink& sink, uint32_t columns, uint64_t numberOffset)
{
    std::unique_ptr<ByteSink> tailSink;
    // A split needs the exact size of our part beforehand. Raising numbers can lengthen them (9
    // raised by 1 takes two digits), so only an offset of 0 qualifies.
    if (!m_tails.empty() && numberOffset == 0)
        tailSink = sink.Split(WrittenSize(columns));
    if (!tailSink)
        return CopyRuns(sink, columns, numberOffset) && CopyTails(sink, columns, numberOffset);
    bool tailsOk = false;
    std::thread tails([&] { tailsOk = CopyTails(*tailSink, columns, numberOffset) && tailSink->Flush(); });
    const bool ok = CopyRuns(sink, columns, numberOffset) && sink.Flush();
    // Joined even when our part failed, since the thread uses tailSink and tailsOk from this
    // frame.
    tails.join();
    return ok && tailsOk;
}

bool RowSpool::CopyRuns(ByteSink& sink, uint32_t columns, uint64_t numberOffset)
{
    uint64_t offset = 0;
    for (const Run& run : m_runs) {
        const bool copy = run.cells >= columns && numberOffset == 0;
        const bool ok = copy ? CopyRange(sink, offset, run.bytes)
                             : RewriteRange(sink, offset, run.bytes,
                                            std::string(run.cells < columns ? columns - run.cells : 0, ','),
                                            numberOffset);
        if (!ok)
            return false;
        offset += run.bytes;
    }
    return true;
}

bool RowSpool::CopyTails(ByteSink& sink, uint32_t columns, uint64_t numberOffset)
{
    // Offsets add up through nested tails: 100 passed in and 20 on the tail turn its element 1
    // into 121.
    for (Tail& tail : m_tails)
        if (!tail.spool->CopyTo(sink, columns, numberOffset + tail.numberOffset))
            return false;
    return true;
}
