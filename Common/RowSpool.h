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

#include <cstdint>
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

    // The line being built is appended to Text(); EndRow closes it.
    std::string& Text() { return m_buffer; }
    void EndRow(uint32_t cells);

    uint64_t RowCount() const { return m_rows; }
    void Clear();

    // Writes every line, widened to `columns` cells, to `sink`.
    bool CopyTo(ByteSink& sink, uint32_t columns);

private:
    struct Run {
        uint32_t cells;
        uint64_t bytes;
    };
    void Spill();
    bool CopyRange(ByteSink& sink, uint64_t begin, uint64_t size, const std::string& pad, bool& quoted);
    static void Widen(const char* data, size_t size, const std::string& pad, bool& quoted, std::string& out);

    std::string m_buffer;
    size_t m_lineStart = 0;
    std::vector<Run> m_runs;
    uint64_t m_rows = 0;
    size_t m_memoryLimit;
    int m_fd = -1;
    uint64_t m_fileBytes = 0;
};
