#include "LineCells.h"

#include <cstring>

#include "ByteScan.h"

namespace {

// Just past the line feed that ends the line, looked for from `p` on, with
// `quoted` telling whether `p` is inside quotes (and kept up to date);
// null when the line goes on past `end`. Inside quotes a quote is either
// the closing one or the first of a doubled pair: either way the next
// starts or ends quotes anew.
const char* LineEnd(const char* p, const char* end, bool& quoted)
{
    while ((p = ByteScan::FindEither(p, end, '"', '\n')) < end) {
        if (*p++ == '"')
            quoted = !quoted;
        else if (!quoted)
            return p;
    }
    return nullptr;
}

}  // namespace

// The cells of the line at `p` into m_cells; just past its line feed, or
// null when it goes on past `end`.
const char* LineCells::Cut(const char* p, const char* end)
{
    m_cells.clear();
    for (;;) {
        const char* start = p;
        if (p < end && *p == '"') {
            for (++p;; p += 2) {
                p = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                if (!p || p + 1 == end)
                    return nullptr;  // a quote at the end may be the first of a pair
                if (p[1] != '"')
                    break;
            }
            ++p;
        } else {
            p = ByteScan::FindEither(p, end, ',', '\n');
        }
        if (p == end)
            return nullptr;
        m_cells.emplace_back(start, size_t(p - start));
        if (*p++ == '\n')
            return p;
    }
}

// Hands on the cells of the whole lines from `p` on; the start of the one
// cut by `end`, or null when the writing was stopped.
const char* LineCells::Take(const char* p, const char* end)
{
    while (p < end) {
        const char* next = Cut(p, end);
        if (!next)
            break;
        if (!m_line(m_cells))
            return nullptr;
        p = next;
    }
    return p;
}

bool LineCells::Write(const char* data, size_t size)
{
    if (m_failed)
        return false;
    const char* p = data;
    const char* end = data + size;
    if (!m_pending.empty()) {
        // Only the new bytes are searched for the line's end.
        const char* lineEnd = LineEnd(p, end, m_quoted);
        if (!lineEnd) {
            m_pending.append(p, end);
            return true;
        }
        m_pending.append(p, lineEnd);
        const char* line = m_pending.data();
        if (Take(line, line + m_pending.size()) != line + m_pending.size())
            return !(m_failed = true);
        m_pending.clear();
        m_quoted = false;
        p = lineEnd;
    }
    p = Take(p, end);
    if (!p)
        return !(m_failed = true);
    if (p < end) {
        m_pending.assign(p, end);
        m_quoted = false;
        LineEnd(p, end, m_quoted);  // whether it ends inside quotes
    }
    return true;
}
