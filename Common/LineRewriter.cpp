/*
 * Turns CSV text that arrives in pieces into padded, renumbered lines and writes them to the sink
 * in batches. Feed finds the line ends 64 bytes at a time, then byte by byte, and carries the
 * quote state and any unfinished line over to the next call. Finish comes last, since it writes
 * that unfinished line.
 */
#include "LineRewriter.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "ByteSink.h"

namespace {

constexpr size_t kFlushBytes = 64 << 10;

// Bit i is set where block[i] == c.
inline uint64_t ByteMask(const char* block, char c)
{
#ifdef __SSE2__
    const __m128i needle = _mm_set1_epi8(c);
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)))) << (16 * i);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= uint64_t(block[i] == c) << i;
    return mask;
#endif
}

// Bit i becomes the parity of bits 0..i.
inline uint64_t PrefixXor(uint64_t x)
{
    // Each shift doubles the run of bits folded in, so six steps cover all 64. Quotes at bits 2
    // and 5 give ones at bits 2 to 4.
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

}  // namespace

LineRewriter::LineRewriter(ByteSink& sink, std::string pad, uint64_t numberOffset)
    : m_sink(sink), m_pad(std::move(pad)), m_offset(numberOffset)
{
    m_out.reserve(kFlushBytes + (64 << 10));
}

void LineRewriter::Line(const char* begin, const char* end)
{
    // With an offset of 100, "12,a" becomes "112,a"; a first cell that does not start with a digit
    // stays as it is.
    if (m_offset) {
        const char* p = begin;
        uint64_t number = 0;
        while (p < end && *p >= '0' && *p <= '9')
            number = number * 10 + uint64_t(*p++ - '0');
        if (p > begin) {
            m_out += std::to_string(number + m_offset);
            begin = p;
        }
    }
    m_out.append(begin, size_t(end - begin));
    m_out += m_pad;
    m_out += '\n';
}

bool LineRewriter::Flush()
{
    // After a failed write m_ok stays false, so later text is dropped and every further flush
    // returns false.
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
            Line(data + start, data + at);
        } else {
            // Joined before the edit, so a number cut between two pieces is parsed whole.
            m_partial.append(data + start, at - start);
            Line(m_partial.data(), m_partial.data() + m_partial.size());
            m_partial.clear();
        }
        start = at + 1;
    };
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const uint64_t quotes = ByteMask(data + i, '"');
        const uint64_t feeds = ByteMask(data + i, '\n');
        if (!quotes && !feeds)
            continue;
        const uint64_t inside = PrefixXor(quotes) ^ m_quoted;
        // The signed shift spreads bit 63 over the word: a quote still open here inverts the next
        // block's mask.
        m_quoted = uint64_t(int64_t(inside) >> 63);
        for (uint64_t ends = feeds & ~inside; ends; ends &= ends - 1)
            lineEnd(i + size_t(__builtin_ctzll(ends)));
        if (m_out.size() >= kFlushBytes && !Flush())
            return false;
    }
    for (; i < size; ++i) {
        if (data[i] == '"')
            m_quoted = ~m_quoted;
        else if (data[i] == '\n' && !m_quoted)
            lineEnd(i);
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
