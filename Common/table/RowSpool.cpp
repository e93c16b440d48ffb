#include "RowSpool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "ByteSink.h"
#include "CopyBytes.h"
#include "ElementNumber.h"
#include "FileIO.h"
#include "LineRewriter.h"

namespace {

constexpr size_t kChunk = 1 << 20;


}  // namespace

RowSpool::RowSpool(size_t memoryLimit) : m_memoryLimit(memoryLimit), m_givenLimit(memoryLimit)
{
    // Allocated once: a buffer that keeps growing costs a page fault per page.
    Grow(memoryLimit + (64 << 10));
}

void RowSpool::Grow(size_t bytes)
{
    const size_t capacity = std::max(m_capacity * 2, m_used + bytes);
    // The spools of parts hold a few megabytes each, which they fill.
    Buffer data = AllocateBuffer(capacity, m_memoryLimit >= (2 << 20));
    if (m_used)
        std::memcpy(data.get(), m_data.get(), m_used);
    m_data = std::move(data);
    m_capacity = capacity;
}

RowSpool::~RowSpool()
{
    Clear();
    SpillTo(-1, nullptr);
}

void RowSpool::SpillTo(int fd, std::function<uint64_t()> start)
{
    if (m_target >= 0)
        close(m_target);
    m_target = fd >= 0 ? dup(fd) : -1;
    m_targetStart = std::move(start);
}

void RowSpool::StartOver()
{
    if (m_inTarget && m_target < 0 && ftruncate(m_fd, 0) == 0)
        m_target = std::exchange(m_fd, -1);
    Clear();
}

void RowSpool::Clear()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_inTarget = false;
    m_broken = false;
    m_fileStart = 0;
    m_fileBytes = 0;
    m_used = 0;
    m_memoryLimit = m_givenLimit;  // the next table may spill again
    m_runs.clear();
    m_lineEnds.clear();
    m_rows = 0;
    if (m_capacity > m_memoryLimit * 2) {  // a huge line made it grow
        m_data.reset();
        m_capacity = 0;
        Grow(m_memoryLimit + (64 << 10));  // should that fail, the next line grows it
    }
}

// Before lines first leave memory, the narrower ones get the empty cells
// they miss now, while their ends are known: the lines then form one run,
// and a table whose columns were all known by then need not be written
// anew to widen them.
void RowSpool::WidenInMemory()
{
    // Only lines whose ends are all known: not while a part's lines come
    // in as bytes (Sink), which may make the spool spill partway.
    const size_t known = m_lineEnds.empty() ? 0 : m_lineEnds.back();
    if (m_fileBytes || m_runs.size() < 2 || m_lineEnds.size() != m_rows || known != m_used)
        return;
    uint32_t width = 0;
    uint64_t extra = 0;
    for (const Run& run : m_runs)
        width = std::max(width, run.cells);
    for (const Run& run : m_runs)
        extra += (width - run.cells) * run.rows;
    if (extra > m_capacity - m_used)
        return;  // no room for them here: they are added when the table is written
    // From the last line back, each moved by the commas of those before it
    // and its own, which go before its line feed.
    char* text = m_data.get();
    size_t line = m_lineEnds.size();
    size_t shift = size_t(extra);
    for (size_t r = m_runs.size(); r-- > 0;) {
        const size_t pad = width - m_runs[r].cells;
        for (uint64_t i = 0; i < m_runs[r].rows && shift; ++i) {
            --line;
            const size_t end = m_lineEnds[line];
            const size_t begin = line ? m_lineEnds[line - 1] : 0;
            m_lineEnds[line] = end + shift;
            char* to = text + begin + shift - pad;
            std::memset(text + end + shift - 1 - pad, ',', pad);
            text[end + shift - 1] = '\n';
            std::memmove(to, text + begin, end - 1 - begin);
            shift -= pad;
        }
    }
    m_used += size_t(extra);
    m_runs.assign(1, {width, m_used, m_rows});
}

bool RowSpool::Spill()
{
    WidenInMemory();
    if (m_fd < 0 && m_target >= 0) {
        m_fd = std::exchange(m_target, -1);
        m_fileStart = m_targetStart();
        m_inTarget = true;
    } else if (m_fd < 0) {
        m_fd = FileIO::CreateTempFile();
    }
    // Without a usable file the lines simply stay in memory, for this table.
    if (m_fd < 0 || !FileIO::WriteAt(m_fd, m_data.get(), m_used, m_fileStart + m_fileBytes)) {
        m_memoryLimit = SIZE_MAX;
        return false;
    }
    m_fileBytes += m_used;
    m_used = 0;
    m_lineEnds.clear();
    return true;
}

bool RowSpool::WriteOut()
{
    return !m_broken && (m_used == 0 || Spill());
}

uint32_t RowSpool::NarrowestRun() const
{
    uint32_t cells = UINT32_MAX;
    for (const Run& run : m_runs)
        cells = std::min(cells, run.cells);
    return cells;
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
            take = size_t(std::min<uint64_t>({size, m_fileBytes - begin, kChunk}));
            if (!chunk)
                chunk.reset(new char[kChunk]);
            if (!FileIO::ReadAt(m_fd, chunk.get(), take, m_fileStart + begin))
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
        if (!sink.CopyFrom(m_fd, m_fileStart + begin, take))
            return false;
        begin += take;
        size -= take;
    }
    return ForEachPiece(begin, size, [&](const char* data, size_t n) { return sink.Write(data, n); });
}

bool RowSpool::RewriteRange(ByteSink& sink, uint64_t begin, uint64_t size, std::string pad, uint64_t numberOffset)
{
    LineRewriter rewriter(sink, std::move(pad), numberOffset);
    return RewriteRange(begin, size, rewriter);
}

bool RowSpool::RewriteRange(uint64_t begin, uint64_t size, LineRewriter& rewriter)
{
    return ForEachPiece(begin, size, [&](const char* data, size_t n) { return rewriter.Feed(data, n); }) &&
           rewriter.Finish();
}

// Bytes of lines (a line may come in pieces), at the end of the spool: in
// pieces that fit the memory the lines are kept in, which spills as it
// fills.
void RowSpool::Take(const char* data, size_t size)
{
    while (size) {
        const size_t room = m_memoryLimit > m_used ? m_memoryLimit - m_used : 0;
        const size_t take = std::min(size, std::max(room, size_t(64) << 10));
        std::memcpy(Reserve(take), data, take);
        m_used += take;
        data += take;
        size -= take;
        if (m_used >= m_memoryLimit)
            Spill();
    }
}

// Lines written as bytes, at the end of the spool.
class RowSpool::Sink : public ByteSink {
public:
    explicit Sink(RowSpool& spool) : m_spool(spool) {}
    bool Write(const char* data, size_t size) override
    {
        m_spool.Take(data, size);
        return true;
    }

private:
    RowSpool& m_spool;
};

bool RowSpool::CanAppend(const RowSpool& part, size_t skip) const
{
    if (!skip)
        return true;
    if (part.m_fd >= 0 || part.m_lineEnds.size() != part.m_rows)
        return false;
    const char* text = part.m_data.get();
    size_t begin = 0;
    for (const size_t end : part.m_lineEnds) {
        if (end - begin <= skip || std::any_of(text + begin, text + begin + skip, [](char c) { return c != ','; }))
            return false;
        begin = end;
    }
    return true;
}

void RowSpool::Append(RowSpool& part, uint64_t numberOffset, std::string_view prefix, size_t skip, uint32_t width)
{
    if (part.m_fd < 0 && part.m_lineEnds.size() == part.m_rows)
        AppendLines(part, numberOffset, prefix, skip, width);
    else
        AppendRewritten(part, numberOffset);  // CanAppend made sure there is nothing to skip
    part.Clear();
}

// The lines of `part`, all in its memory with their ends known, copied
// with their numbers raised, their first `skip` bytes replaced by `prefix`
// and the empty cells they miss up to `width` added.
void RowSpool::AppendLines(const RowSpool& part, uint64_t numberOffset, std::string_view prefix, size_t skip,
                           uint32_t width)
{
    const char* text = part.m_data.get();
    size_t line = 0;
    size_t begin = 0;
    ElementNumber number;
    for (const Run& run : part.m_runs) {
        const uint64_t before = Bytes();
        const size_t pad = run.cells < width ? width - run.cells : 0;
        if (!numberOffset && prefix.empty() && !skip && !pad && run.rows) {
            // Lines numbered as they are to be (see Append): the run at once.
            const size_t end = part.m_lineEnds[line + run.rows - 1];
            Take(text + begin, end - begin);
            line += run.rows;
            begin = end;
            AddRun(run.cells, Bytes() - before, run.rows);
            continue;
        }
        for (uint64_t r = 0; r < run.rows; ++r) {
            const size_t end = part.m_lineEnds[line++];
            const char* rest = text + begin + skip;
            const std::string_view raised = number.Raised(rest, text + end, numberOffset);
            const size_t restSize = size_t(text + end - rest);
            char* start = Reserve(prefix.size() + raised.size() + restSize + pad);
            char* out = CopyBytes(start, prefix.data(), prefix.size());  // no memcpy when empty: it may have no data
            out = CopyBytes(out, raised.data(), raised.size());
            std::memcpy(out, rest, restSize);
            out += restSize;
            if (pad) {  // the empty cells go before the line feed
                std::memset(out - 1, ',', pad);
                out += pad;
                out[-1] = '\n';
            }
            m_used += size_t(out - start);
            if (m_used >= m_memoryLimit)
                Spill();
            begin = end;
        }
        AddRun(std::max<uint32_t>(run.cells, width), Bytes() - before, run.rows);
    }
}

void RowSpool::AppendRewritten(RowSpool& part, uint64_t numberOffset)
{
    Sink sink(*this);
    uint64_t offset = 0;
    for (const Run& run : part.m_runs) {
        const uint64_t before = Bytes();
        const bool read = numberOffset ? part.RewriteRange(sink, offset, run.bytes, std::string(), numberOffset)
                                       : part.CopyRange(sink, offset, run.bytes);
        if (!read)
            m_broken = true;  // its file could not be read back
        AddRun(run.cells, Bytes() - before, run.rows);
        offset += run.bytes;
    }
}

void RowSpool::AppendReordered(RowSpool& part, uint64_t numberOffset, const CellOrder& order, uint32_t width,
                               std::string_view prefix, size_t skip)
{
    Sink sink(*this);
    const uint64_t before = Bytes();
    LineRewriter rewriter(sink, order, numberOffset, prefix, skip);
    if (!part.RewriteRange(0, part.Bytes(), rewriter))
        m_broken = true;  // its file could not be read back
    AddRun(width, Bytes() - before, part.m_rows);
    part.Clear();
}

bool RowSpool::CopyTo(ByteSink& sink, uint32_t columns)
{
    if (m_broken)
        return false;
    uint64_t offset = 0;
    for (const Run& run : m_runs) {
        const bool ok = run.cells >= columns ? CopyRange(sink, offset, run.bytes)
                                             : RewriteRange(sink, offset, run.bytes,
                                                            std::string(columns - run.cells, ','), 0);
        if (!ok)
            return false;
        offset += run.bytes;
    }
    return true;
}
