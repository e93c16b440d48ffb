// LineRewriter: edits CSV data lines on their way to a sink.
//
// Each line gets `pad` (empty cells) before its line end, or has its cells
// put in another order (CellOrder), and the number its first cell holds is
// raised by `numberOffset`. A line ends at a line feed outside quotes;
// quotes inside cells are doubled, so the quote count tells which line
// feeds are inside a cell. The text may arrive in pieces cut anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ElementNumber.h"

class ByteSink;

// Where the cells of a line go: the first `kept` stay where they are; cell
// `kept + i` is the line's cell from[i], empty for kNoCell or a cell the
// line does not have. With `dropEmpty`, a line whose cells from `from`
// are all empty is left out.
struct CellOrder {
    static constexpr uint32_t kNoCell = uint32_t(-1);
    size_t kept = 1;
    std::vector<uint32_t> from;
    bool dropEmpty = false;
};

class LineRewriter {
public:
    LineRewriter(ByteSink& sink, std::string pad, uint64_t numberOffset);
    // With `skip`, each line starts with that many separators (the empty
    // cells before its number), which `prefix` replaces.
    LineRewriter(ByteSink& sink, const CellOrder& order, uint64_t numberOffset, std::string_view prefix = {},
                 size_t skip = 0);

    bool Feed(const char* data, size_t size);
    // Writes what is left (a last line without its line end as it stands).
    bool Finish();

private:
    // `readable`: the text at hand goes on to there, past the line's end.
    void Line(const char* begin, const char* end, const char* readable);
    void Reordered(const char* begin, const char* end, const char* readable);
    void Rewritten(const char* begin, const char* end);
    [[gnu::always_inline]] inline void CellStarts(const char* block, uint64_t commas);
    bool Flush();

    ByteSink& m_sink;
    std::string m_pad;
    const CellOrder* m_order = nullptr;
    std::string_view m_prefix;
    size_t m_skip = 0;
    // Where the cells of a line start: the first m_cellCount, found as far
    // as needed to find the end of every cell taken (its size).
    std::vector<const char*> m_cells;
    size_t m_cellCount = 1;
    size_t m_takenTimes = 1;           // the most times one cell is taken
    uint64_t m_offset;
    ElementNumber m_number;
    uint64_t m_quoted = 0;  // all ones inside a quoted cell
    std::string m_partial;  // the start of a line cut by the end of a piece
    std::string m_out;
    bool m_ok = true;
};
