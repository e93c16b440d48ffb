// LineRewriter: edits CSV data lines on their way to a sink.
//
// Each line gets `pad` (empty cells) before its line end, and the number its
// first cell holds is raised by `numberOffset`. A line ends at a line feed
// outside quotes; quotes inside cells are doubled, so the quote count tells
// which line feeds are inside a cell. The text may arrive in pieces cut
// anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ElementNumber.h"

class ByteSink;

class LineRewriter {
public:
    LineRewriter(ByteSink& sink, std::string pad, uint64_t numberOffset);

    bool Feed(const char* data, size_t size);
    // Writes what is left (a last line without its line end as it stands).
    bool Finish();

private:
    void Line(const char* begin, const char* end);
    bool Flush();

    ByteSink& m_sink;
    std::string m_pad;
    uint64_t m_offset;
    ElementNumber m_number;
    uint64_t m_quoted = 0;  // all ones inside a quoted cell
    std::string m_partial;  // the start of a line cut by the end of a piece
    std::string m_out;
    bool m_ok = true;
};
