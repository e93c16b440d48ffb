#include "JsonTokens.h"

namespace JsonTokens {
namespace {

// The length of the run of backslashes that ends at `end`, back to `from`.
size_t Backslashes(const char* from, const char* end)
{
    const char* p = end;
    while (p > from && p[-1] == '\\')
        --p;
    return size_t(end - p);
}

}  // namespace

const char* ContainerEnd(const char* from, const char* to, BracketDepth& state)
{
    // Whether the quote at `quote` is escaped: after an odd run of
    // backslashes, which may have begun in the piece before.
    auto escaped = [&](const char* quote) {
        const size_t run = Backslashes(from, quote);
        return (run + (run == size_t(quote - from) && state.afterBackslash)) % 2 == 1;
    };
    // Blocks of 64 bytes: the quotes that are not escaped give the bytes
    // inside strings; the brackets outside them move the depth.
    const char* p = from;
    for (; to - p >= 64; p += 64) {
        uint64_t quotes = ByteScan::ByteMask(p, '"');
        const uint64_t afterBackslash =
            (ByteScan::ByteMask(p, '\\') << 1) | uint64_t(p > from ? p[-1] == '\\' : state.afterBackslash);
        for (uint64_t maybe = quotes & afterBackslash; maybe; maybe &= maybe - 1) {
            const int bit = __builtin_ctzll(maybe);
            if (escaped(p + bit))
                quotes &= ~(uint64_t(1) << bit);
        }
        const uint64_t inside = ByteScan::InsideQuotes(quotes, state.inString);
        // '[' and '{' are one bit apart, as are ']' and '}'.
        const uint64_t opens = ByteScan::ByteMask<0x20>(p, '{') & ~inside;
        const uint64_t closes = ByteScan::ByteMask<0x20>(p, '}') & ~inside;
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
            if (!escaped(p))
                state.inString = ~state.inString;
        } else if (state.inString) {
            continue;
        } else if (*p == '[' || *p == '{') {
            ++state.depth;
        } else if ((*p == ']' || *p == '}') && --state.depth == 0) {
            return p + 1;
        }
    }
    const size_t run = Backslashes(from, to);
    state.afterBackslash = (run + (run == size_t(to - from) && state.afterBackslash)) % 2 == 1;
    return nullptr;
}

}  // namespace JsonTokens
