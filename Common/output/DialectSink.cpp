/*
 * Rewrites a stream of CSV bytes into another dialect in one pass, carrying the quote state
 * between calls to Write. Bytes outside quotes are looked at one by one, while quoted text is
 * copied in runs by Quoted. The result gathers in m_buffer and goes to the target about a megabyte
 * at a time, so Flush has to follow the last Write.
 */
#include "DialectSink.h"

#include <cstring>

namespace {
constexpr size_t kBufferSize = 1 << 20;

// What a spreadsheet would take for the start of a formula.
bool StartsFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}
}  // namespace

DialectSink::DialectSink(ByteSink& target, const CsvDialect& dialect)
    : m_target(target), m_dialect(dialect), m_bomLeft(dialect.bom ? 0 : 3)
{
    m_buffer.reserve(kBufferSize + 4096);
}

bool DialectSink::Pass()
{
    const bool ok = m_target.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

// Copies the quoted text from `p` up to and including the next quote (which
// may end the cell); returns where it stopped.
const char* DialectSink::Quoted(const char* p, const char* end)
{
    // Only the first byte after the opening quote is tested: with safeCells, =1+2 goes out as
    // '=1+2, still inside its quotes.
    if (m_cellStart) {
        m_cellStart = false;
        if (StartsFormula(*p))
            m_buffer.push_back('\'');
    }
    const char* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
    const char* stop = quote ? quote + 1 : end;
    m_buffer.append(p, size_t(stop - p));
    m_quoteSeen = quote != nullptr;
    return stop;
}

bool DialectSink::Write(const char* data, size_t size)
{
    const char* p = data;
    const char* end = data + size;
    for (; m_bomLeft && p < end; --m_bomLeft)
        ++p;
    while (p < end) {
        // The byte after a quote decides what that quote was, and it may come only with the next
        // Write. Anything but a second quote has ended the cell and is handled below as a byte
        // outside quotes.
        if (m_quoteSeen) {
            m_quoteSeen = false;
            if (*p == '"') {  // a doubled quote: still inside
                m_buffer.push_back(*p++);
                continue;
            }
            m_quoted = false;
        }
        if (m_quoted) {
            p = Quoted(p, end);
        } else {
            const char c = *p++;
            if (c == ',') {
                m_buffer.push_back(m_dialect.delimiter);
            } else if (c == '\n') {
                if (m_dialect.crlf)
                    m_buffer.push_back('\r');
                m_buffer.push_back('\n');
            } else {
                m_buffer.push_back(c);
                if (c == '"') {
                    m_quoted = true;
                    m_cellStart = m_dialect.safeCells;
                }
            }
        }
        if (m_buffer.size() >= kBufferSize && !Pass())
            return false;
    }
    return true;
}

bool DialectSink::Flush()
{
    return Pass() && m_target.Flush();
}
