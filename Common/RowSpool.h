// RowSpool: the data lines of the table, serialised as they are emitted.
//
// Each line is stored with as many cells as there were columns when it was
// emitted. Lines with the same cell count form a run; since columns are only
// ever added, runs are few. When the table is written, lines of a run that
// is narrower than the final table get the missing empty cells.
//
// The text stays in memory up to a limit, beyond which it goes to an
// unlinked temporary file, so memory does not grow with the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ByteSink;

class RowSpool {
public:
    // Lines beyond `memoryLimit` bytes go to the temporary file.
    explicit RowSpool(size_t memoryLimit = 4 << 20);
    ~RowSpool();
    RowSpool(const RowSpool&) = delete;
    RowSpool& operator=(const RowSpool&) = delete;

    // A line is written at the pointer Reserve gives, which has room for at
    // least `bytes`; EndRow closes it at `end`.
    char* Reserve(size_t bytes)
    {
        if (m_capacity - m_used < bytes)
            Grow(bytes);
        return m_data.get() + m_used;
    }
    void EndRow(char* end, uint32_t cells);

    uint64_t RowCount() const { return m_rows; }
    void Clear();

    // Adds the lines of a later stretch of the same sequence, read on its
    // own: its element numbers (each line's first cell) started again at 1,
    // so they are written raised by `numberOffset`.
    void Append(std::unique_ptr<RowSpool> tail, uint64_t numberOffset);

    // Writes every line, widened to `columns` cells, to `sink`.
    bool CopyTo(ByteSink& sink, uint32_t columns) { return CopyTo(sink, columns, 0); }

private:
    struct Run {
        uint32_t cells;
        uint64_t bytes;
        uint64_t rows;
    };
    struct Tail {
        std::unique_ptr<RowSpool> spool;
        uint64_t numberOffset;
    };
    void Spill();
    void Grow(size_t bytes);
    bool CopyTo(ByteSink& sink, uint32_t columns, uint64_t numberOffset);
    bool CopyRuns(ByteSink& sink, uint32_t columns, uint64_t numberOffset);
    bool CopyTails(ByteSink& sink, uint32_t columns, uint64_t numberOffset);
    uint64_t WrittenSize(uint32_t columns) const;
    template <typename Piece>
    bool ForEachPiece(uint64_t begin, uint64_t size, Piece&& piece);
    bool CopyRange(ByteSink& sink, uint64_t begin, uint64_t size);
    bool RewriteRange(ByteSink& sink, uint64_t begin, uint64_t size, std::string pad, uint64_t numberOffset);

    std::unique_ptr<char[]> m_data;
    size_t m_capacity = 0;
    size_t m_used = 0;
    std::vector<Run> m_runs;
    uint64_t m_rows = 0;
    size_t m_memoryLimit;
    int m_fd = -1;
    uint64_t m_fileBytes = 0;
    std::vector<Tail> m_tails;
};
