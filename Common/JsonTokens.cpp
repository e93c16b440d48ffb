#include "JsonTokens.h"

namespace JsonTokens {
namespace {

// Whether the quote at `quote` is escaped: after an odd run of backslashes
// that starts after `from`.
bool Escaped(const char* from, const char* quote)
{
    const char* p = quote;
    while (p > from && p[-1] == '\\')
        --p;
    return (quote - p) % 2 == 1;
}

}  // namespace

const char* ContainerEnd(const char* open, const char* from, const char* to, BracketDepth& state)
{
    // Blocks of 64 bytes: the quotes that are not escaped give the bytes
    // inside strings; the brackets outside them move the depth.
    const char* p = from;
    for (; to - p >= 64; p += 64) {
        uint64_t quotes = ByteScan::ByteMask(p, '"');
        const uint64_t afterBackslash =
            (ByteScan::ByteMask(p, '\\') << 1) | uint64_t(p > open && p[-1] == '\\');
        for (uint64_t maybe = quotes & afterBackslash; maybe; maybe &= maybe - 1) {
            const int bit = __builtin_ctzll(maybe);
            if (Escaped(open, p + bit))
                quotes &= ~(uint64_t(1) << bit);
        }
        const uint64_t inside = ByteScan::PrefixXor(quotes) ^ state.inString;
        state.inString = uint64_t(int64_t(inside) >> 63);
        const uint64_t opens = (ByteScan::ByteMask(p, '[') | ByteScan::ByteMask(p, '{')) & ~inside;
        const uint64_t closes = (ByteScan::ByteMask(p, ']') | ByteScan::ByteMask(p, '}')) & ~inside;
        for (uint64_t brackets = opens | closes; brackets; brackets &= brackets - 1) {
            const uint64_t bit = brackets & -brackets;
            if (opens & bit)
                ++state.depth;
            else if (--state.depth == 0)
                return p + __builtin_ctzll(bit) + 1;
        }
    }
    for (; p < to; ++p) {
        if (*p == '"') {
            if (!Escaped(open, p))
                state.inString = ~state.inString;
        } else if (state.inString) {
            continue;
        } else if (*p == '[' || *p == '{') {
            ++state.depth;
        } else if ((*p == ']' || *p == '}') && --state.depth == 0) {
            return p + 1;
        }
    }
    return nullptr;
}

}  // namespace JsonTokens
