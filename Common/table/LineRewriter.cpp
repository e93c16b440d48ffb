#include "LineRewriter.h"

#include <algorithm>

#include "ByteScan.h"
#include "ByteSink.h"
#include "CopyBytes.h"

namespace {
constexpr size_t kFlushBytes = 64 << 10;
}

LineRewriter::LineRewriter(ByteSink& sink, std::string pad, uint64_t numberOffset)
    : m_sink(sink), m_pad(std::move(pad)), m_offset(numberOffset)
{
    m_out.reserve(kFlushBytes + (64 << 10));
}

LineRewriter::LineRewriter(ByteSink& sink, const CellOrder& order, uint64_t numberOffset, std::string_view prefix,
                           size_t skip)
    : LineRewriter(sink, std::string(), numberOffset)
{
    m_order = &order;
    m_prefix = prefix;
    m_skip = skip;
    // Cells after the last one taken need not be found.
    size_t needed = order.kept + 1;
    std::vector<size_t> taken;
    for (const uint32_t from : order.from) {
        if (from == CellOrder::kNoCell)
            continue;
        needed = std::max(needed, size_t(from) + 2);
        if (taken.size() <= from)
            taken.resize(size_t(from) + 1);
        m_takenTimes = std::max(m_takenTimes, ++taken[from]);
    }
    m_cells.resize(needed + 1);
}

void LineRewriter::Line(const char* begin, const char* end, const char* readable)
{
    if (m_order) {
        Reordered(begin, end, readable);
        return;
    }
    if (m_offset)
        m_out += m_number.Raised(begin, end, m_offset);
    m_out.append(begin, size_t(end - begin));
    m_out += m_pad;
    m_out += '\n';
}

// The cells that start after the commas `commas` of the 64 bytes at
// `block`, as far as needed.
void LineRewriter::CellStarts(const char* block, uint64_t commas)
{
    for (; commas && m_cellCount < m_cells.size(); commas &= commas - 1)
        m_cells[m_cellCount++] = block + __builtin_ctzll(commas) + 1;
}

void LineRewriter::Reordered(const char* begin, const char* end, const char* readable)
{
    m_cells[0] = begin;
    if (begin != m_partial.data())  // the others found by Feed
        return Rewritten(begin, end);
    // A cell starts after each comma outside quotes. The last stretch of
    // the line is looked at 64 bytes at a time too while the text goes on
    // that far (the commas past its end not counted).
    m_cellCount = 1;
    uint64_t quoted = 0;
    const char* at = begin;
    for (; at < end && readable - at >= 64 && m_cellCount < m_cells.size(); at += 64) {
        const uint64_t inLine = end - at >= 64 ? ~uint64_t(0) : (uint64_t(1) << (end - at)) - 1;
        const uint64_t inside = ByteScan::InsideQuotes(ByteScan::ByteMask(at, '"'), quoted);
        CellStarts(at, ByteScan::ByteMask(at, ',') & ~inside & inLine);
    }
    at = std::min(at, end);
    for (; at < end && m_cellCount < m_cells.size(); ++at) {
        if (*at == '"')
            quoted = ~quoted;
        else if (*at == ',' && !quoted)
            m_cells[m_cellCount++] = at + 1;
    }
    Rewritten(begin, end);
}

// The line [begin, end) written in the order, its cells' starts found.
// Written into room made for it at once: a line of many cells, mostly
// empty, is otherwise a call for each comma.
void LineRewriter::Rewritten(const char* begin, const char* end)
{
    const size_t cells = m_cellCount;
    auto cellEnd = [&](size_t cell) { return cell + 1 < cells ? m_cells[cell + 1] - 1 : end; };
    const char* p = begin + m_skip;
    const size_t kept = m_order->kept;
    const size_t lineStart = m_out.size();
    // The prefix, a raised number's digits, the line's text as often as a
    // cell of it is taken, a comma for each cell, the line end.
    m_out.resize(lineStart + m_prefix.size() + 24 + size_t(end - p) * m_takenTimes + kept + m_order->from.size() + 1);
    char* out = CopyBytes(m_out.data() + lineStart, m_prefix.data(), m_prefix.size());
    if (m_offset) {
        const std::string_view number = m_number.Raised(p, end, m_offset);
        out = CopyBytes(out, number.data(), number.size());
    }
    if (kept == 0) {
        // Only the cells chosen.
    } else if (kept <= cells) {
        out = CopyBytes(out, p, size_t(cellEnd(kept - 1) - p));
    } else {
        out = CopyBytes(out, p, size_t(end - p));
        out = std::fill_n(out, kept - cells, ',');
    }
    bool filled = false;
    const uint32_t* from = m_order->from.data();
    for (size_t i = 0; i < m_order->from.size(); ++i) {
        if (kept || i)
            *out++ = ',';
        if (from[i] < cells && from[i] >= kept) {
            const size_t size = size_t(cellEnd(from[i]) - m_cells[from[i]]);
            out = CopyBytes(out, m_cells[from[i]], size);
            filled = filled || size != 0;
        }
    }
    if (m_order->dropEmpty && !filled) {
        m_out.resize(lineStart);
        return;
    }
    *out++ = '\n';
    m_out.resize(size_t(out - m_out.data()));
}

bool LineRewriter::Flush()
{
    if (m_ok && !m_out.empty())
        m_ok = m_sink.Write(m_out.data(), m_out.size());
    m_out.clear();
    return m_ok;
}

bool LineRewriter::Feed(const char* data, size_t size)
{
    size_t start = 0;
    auto lineEnd = [&](size_t at) {
        if (m_partial.empty()) {
            Line(data + start, data + at, data + size);
        } else {
            m_partial.append(data + start, at - start);
            Line(m_partial.data(), m_partial.data() + m_partial.size(), m_partial.data() + m_partial.size());
            m_partial.clear();
        }
        m_cellCount = 1;
        start = at + 1;
    };
    // With an order, the cells' starts are found on the same pass as the
    // lines' ends (the start of a line cut by the end of a piece is looked
    // at again whole).
    m_cellCount = 1;
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const uint64_t quotes = ByteScan::ByteMask(data + i, '"');
        const uint64_t feeds = ByteScan::ByteMask(data + i, '\n');
        const uint64_t commas = m_order ? ByteScan::ByteMask(data + i, ',') : 0;
        if (!quotes && !feeds && !commas)
            continue;
        const uint64_t inside = ByteScan::InsideQuotes(quotes, m_quoted);
        uint64_t cells = commas & ~inside;
        for (uint64_t ends = feeds & ~inside; ends; ends &= ends - 1) {
            const uint64_t end = ends & -ends;
            CellStarts(data + i, cells & (end - 1));
            cells &= ~((end << 1) - 1);  // those after this line's end
            lineEnd(i + size_t(__builtin_ctzll(end)));
        }
        CellStarts(data + i, cells);
        if (m_out.size() >= kFlushBytes && !Flush())
            return false;
    }
    for (; i < size; ++i) {
        if (data[i] == '"')
            m_quoted = ~m_quoted;
        else if (data[i] == '\n' && !m_quoted)
            lineEnd(i);
        else if (data[i] == ',' && !m_quoted && m_order && m_cellCount < m_cells.size())
            m_cells[m_cellCount++] = data + i + 1;
    }
    m_partial.append(data + start, size - start);
    return Flush();
}

bool LineRewriter::Finish()
{
    m_out += m_partial;
    m_partial.clear();
    return Flush();
}
