#include "LineRewriter.h"

#include <algorithm>

#include "ByteScan.h"
#include "ByteSink.h"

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
    m_cellsNeeded = order.kept + 1;
    for (const uint32_t from : order.from)
        if (from != CellOrder::kNoCell)
            m_cellsNeeded = std::max(m_cellsNeeded, size_t(from) + 2);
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

void LineRewriter::Reordered(const char* begin, const char* end, const char* readable)
{
    // A cell starts after each comma outside quotes. The last stretch of
    // the line is looked at 64 bytes at a time too while the text goes on
    // that far (the commas past its end not counted).
    m_cells.clear();
    m_cells.push_back(begin);
    if (begin != m_partial.data()) {  // found by Feed
        m_cells.insert(m_cells.end(), m_found.begin(), m_found.end());
        return Rewritten(begin, end);
    }
    uint64_t quoted = 0;
    const char* at = begin;
    for (; at < end && readable - at >= 64 && m_cells.size() < m_cellsNeeded; at += 64) {
        const uint64_t inLine = end - at >= 64 ? ~uint64_t(0) : (uint64_t(1) << (end - at)) - 1;
        const uint64_t inside = ByteScan::InsideQuotes(ByteScan::ByteMask(at, '"'), quoted);
        for (uint64_t commas = ByteScan::ByteMask(at, ',') & ~inside & inLine; commas; commas &= commas - 1)
            m_cells.push_back(at + __builtin_ctzll(commas) + 1);
    }
    at = std::min(at, end);
    for (; at < end && m_cells.size() < m_cellsNeeded; ++at) {
        if (*at == '"')
            quoted = ~quoted;
        else if (*at == ',' && !quoted)
            m_cells.push_back(at + 1);
    }
    Rewritten(begin, end);
}

// The line [begin, end) written in the order, its cells' starts found.
void LineRewriter::Rewritten(const char* begin, const char* end)
{
    auto cellEnd = [&](size_t cell) { return cell + 1 < m_cells.size() ? m_cells[cell + 1] - 1 : end; };
    const char* p = begin + m_skip;
    const size_t lineStart = m_out.size();
    m_out += m_prefix;
    if (m_offset)
        m_out += m_number.Raised(p, end, m_offset);
    const size_t kept = m_order->kept;
    if (kept == 0) {
        // Only the cells chosen.
    } else if (kept <= m_cells.size()) {
        m_out.append(p, size_t(cellEnd(kept - 1) - p));
    } else {
        m_out.append(p, size_t(end - p));
        m_out.append(kept - m_cells.size(), ',');
    }
    bool filled = false;
    for (size_t i = 0; i < m_order->from.size(); ++i) {
        const uint32_t from = m_order->from[i];
        if (kept || i)
            m_out += ',';
        if (from < m_cells.size() && from >= kept) {
            const size_t size = size_t(cellEnd(from) - m_cells[from]);
            m_out.append(m_cells[from], size);
            filled = filled || size != 0;
        }
    }
    if (m_order->dropEmpty && !filled)
        m_out.resize(lineStart);
    else
        m_out += '\n';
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
            m_found.clear();
        } else {
            m_partial.append(data + start, at - start);
            m_found.clear();  // of the line's end only
            Line(m_partial.data(), m_partial.data() + m_partial.size(), m_partial.data() + m_partial.size());
            m_partial.clear();
        }
        start = at + 1;
    };
    // With an order, the cells' starts are found on the same pass as the
    // lines' ends (the start of a line cut by the end of a piece is looked
    // at again whole).
    m_found.clear();
    auto cellStart = [&](size_t at) {
        if (m_found.size() < m_cellsNeeded)
            m_found.push_back(data + at + 1);
    };
    // The commas `cells` of the 64 bytes at `block`, as far as needed.
    auto cellStarts = [&](size_t block, uint64_t cells) {
        for (; cells && m_found.size() < m_cellsNeeded; cells &= cells - 1)
            m_found.push_back(data + block + size_t(__builtin_ctzll(cells)) + 1);
    };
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
            cellStarts(i, cells & (end - 1));
            cells &= ~((end << 1) - 1);  // those after this line's end
            lineEnd(i + size_t(__builtin_ctzll(end)));
        }
        cellStarts(i, cells);
        if (m_out.size() >= kFlushBytes && !Flush())
            return false;
    }
    for (; i < size; ++i) {
        if (data[i] == '"')
            m_quoted = ~m_quoted;
        else if (data[i] == '\n' && !m_quoted)
            lineEnd(i);
        else if (data[i] == ',' && !m_quoted && m_order)
            cellStart(i);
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
