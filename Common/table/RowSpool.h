// RowSpool: the data lines of the table, serialised as they are emitted.
//
// Each line is stored with as many cells as there were columns when it was
// emitted. Lines with the same cell count form a run; since columns are only
// ever added, runs are few. Lines still in memory with their ends known are
// widened to the widest before they first leave it, and a part's lines to
// the table's width when they join it; when the table is written, lines of
// a run that is still narrower than the final table get the missing empty
// cells.
//
// The text stays in memory up to a limit, beyond which it goes to an
// unlinked temporary file (or to a file the caller gives), so memory does
// not grow with the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HeapTuning.h"

class ByteSink;
class LineRewriter;
struct CellOrder;

class RowSpool {
public:
    // Lines beyond `memoryLimit` bytes go to the temporary file.
    explicit RowSpool(size_t memoryLimit = 4 << 20);
    ~RowSpool();
    RowSpool(const RowSpool&) = delete;
    RowSpool& operator=(const RowSpool&) = delete;

    // A line is written at the pointer Reserve gives, which has room for at
    // least `bytes`; EndRow closes it at `end`.
    [[gnu::always_inline]] char* Reserve(size_t bytes)
    {
        if (m_capacity - m_used < bytes)
            Grow(bytes);
        return m_data.get() + m_used;
    }
    void EndRow(char* end, uint32_t cells)
    {
        const size_t bytes = size_t(end - (m_data.get() + m_used));
        AddRun(cells, bytes, 1);
        m_used += bytes;
        if (m_fd < 0)
            m_lineEnds.push_back(m_used);
        if (m_used >= m_memoryLimit)
            Spill();
    }

    uint64_t RowCount() const { return m_rows; }
    // Bytes of all lines as they are stored.
    uint64_t Bytes() const { return m_fileBytes + m_used; }
    // The fewest cells a line has.
    uint32_t NarrowestRun() const;
    void Clear();
    // Clear, but lines that went into the file SpillTo gave go there again,
    // from its start: the load that wrote them starts over.
    void StartOver();

    // When lines first leave memory, they go to the open file `fd` from the
    // offset `start` then gives, instead of to a temporary file of their
    // own; -1 takes that back. The spool keeps a descriptor of its own, so
    // it can read its lines whatever becomes of `fd`; Clear closes it, and
    // later lines go to a temporary file again.
    void SpillTo(int fd, std::function<uint64_t()> start);
    // True when the lines went to the file SpillTo gave.
    bool InTarget() const { return m_inTarget; }
    // Writes the lines still in memory to their file; false when that fails.
    bool WriteOut();
    // Where the lines start in their file.
    uint64_t FileStart() const { return m_fileStart; }

    // Adds the lines of a later stretch of the same sequence, read on its
    // own: its element numbers (each line's first cell) are written here
    // raised by `numberOffset` (modulo 2^64: a part that numbered its
    // elements from too far on has them lowered); lines that need no other
    // change are copied as they are. Clears `part`.
    // Should its lines not be readable, writing ours fails from then on.
    // With `skip`, each line of the part starts with that many separators
    // (the empty cells before its number), which `prefix` replaces. Lines
    // of fewer than `width` cells get the empty cells they miss, where
    // their ends are known.
    void Append(RowSpool& part, uint64_t numberOffset, std::string_view prefix = {}, size_t skip = 0,
                uint32_t width = 0);
    // Whether Append can take the part's lines with `skip`: all in memory,
    // each starting with `skip` separators.
    bool CanAppend(const RowSpool& part, size_t skip) const;
    // Append for a part whose cells come in another order: each line is
    // written with its cells put in `order`, `width` cells long.
    void AppendReordered(RowSpool& part, uint64_t numberOffset, const CellOrder& order, uint32_t width,
                         std::string_view prefix = {}, size_t skip = 0);

    // Writes every line, widened to `columns` cells, to `sink`.
    bool CopyTo(ByteSink& sink, uint32_t columns);

private:
    struct Run {
        uint32_t cells;
        uint64_t bytes;
        uint64_t rows;
    };
    class Sink;
    void Take(const char* data, size_t size);
    bool Spill();
    void Grow(size_t bytes);
    [[gnu::always_inline]] void AddRun(uint32_t cells, uint64_t bytes, uint64_t rows)
    {
        if (m_runs.empty() || m_runs.back().cells != cells)
            m_runs.push_back({cells, 0, 0});
        m_runs.back().bytes += bytes;
        m_runs.back().rows += rows;
        m_rows += rows;
    }
    void AppendLines(const RowSpool& part, uint64_t numberOffset, std::string_view prefix, size_t skip,
                     uint32_t width);
    void WidenInMemory();
    void AppendRewritten(RowSpool& part, uint64_t numberOffset);
    template <typename Piece>
    bool ForEachPiece(uint64_t begin, uint64_t size, Piece&& piece);
    bool CopyRange(ByteSink& sink, uint64_t begin, uint64_t size);
    bool RewriteRange(ByteSink& sink, uint64_t begin, uint64_t size, std::string pad, uint64_t numberOffset);
    bool RewriteRange(uint64_t begin, uint64_t size, LineRewriter& rewriter);

    Buffer m_data;
    size_t m_capacity = 0;
    size_t m_used = 0;
    std::vector<Run> m_runs;
    std::vector<size_t> m_lineEnds;  // of the lines in memory, until the first spill
    uint64_t m_rows = 0;
    size_t m_memoryLimit;
    // The limit given; a failed spill lifts m_memoryLimit for the rest of
    // that table only.
    const size_t m_givenLimit;
    int m_fd = -1;
    uint64_t m_fileStart = 0;  // where the lines start in the file
    uint64_t m_fileBytes = 0;
    int m_target = -1;  // see SpillTo
    std::function<uint64_t()> m_targetStart;
    bool m_inTarget = false;
    // Lines of a part could not be read back: the lines are not all there,
    // and writing them fails.
    bool m_broken = false;
};
