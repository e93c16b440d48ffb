// ByteScan: the byte-level scanning the readers and line editors share:
// classes of bytes, runs of bytes skipped several at a time (SSE2 where the
// compiler offers it, 8-byte words otherwise), short comparisons without a
// call, and 64-byte masks for finding quotes and line feeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ByteScan {

[[gnu::always_inline]] inline bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

[[gnu::always_inline]] inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[gnu::always_inline]] inline bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Blanks after p; compact text mostly has none, so that costs one comparison.
[[gnu::always_inline]] inline const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && static_cast<unsigned char>(*p) <= ' ' && IsBlank(*p))
        ++p;
    return p;
}

// The first byte at or after p that is `a`, `b` or `c` (or, with
// `StopAtHigh`, not ASCII); `end` when there is none.
template <bool StopAtHigh>
[[gnu::always_inline]] inline const char* FindAny(const char* p, const char* end, char a, char b, char c)
{
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
        if (StopAtHigh)  // movemask takes each byte's top bit: the non-ASCII bytes too
            hits = _mm_or_si128(hits, v);
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        if (mask)
            return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        const uint64_t x = v ^ (ones * uint8_t(a));
        const uint64_t y = v ^ (ones * uint8_t(b));
        const uint64_t z = v ^ (ones * uint8_t(c));
        const uint64_t mask =
            (((x - ones) & ~x) | ((y - ones) & ~y) | ((z - ones) & ~z) | (StopAtHigh ? v : 0)) & highs;
        if (mask)
            return p + (__builtin_ctzll(mask) >> 3);
        p += 8;
    }
    while (p < end && *p != a && *p != b && *p != c && !(StopAtHigh && (*p & 0x80)))
        ++p;
    return p;
}

[[gnu::always_inline]] inline const char* FindAnyOrHigh(const char* p, const char* end, char a, char b, char c)
{
    return FindAny<true>(p, end, a, b, c);
}

[[gnu::always_inline]] inline const char* FindEither(const char* p, const char* end, char a, char b)
{
    return FindAny<false>(p, end, a, b, b);
}

// The end of the digits at p, eight bytes at a time where eight are there.
[[gnu::always_inline]] inline const char* SkipDigits(const char* p, const char* end)
{
    while (end - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        // A byte is a digit when its high half is 3 and adding 6 keeps it 3;
        // a carry out of a byte only disturbs the bytes after a non-digit.
        const uint64_t halves = (v & 0xF0F0F0F0F0F0F0F0) | (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4);
        const uint64_t other = halves ^ 0x3333333333333333;
        if (other)
            return p + (__builtin_ctzll(other) >> 3);
        p += 8;
    }
    while (p < end && IsDigit(*p))
        ++p;
    return p;
}

// Short byte strings compared with a few overlapping loads, without a call.
template <typename Word>
[[gnu::always_inline]] inline bool SameEnds(const char* a, const char* b, size_t n)
{
    Word x, y, u, v;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    std::memcpy(&u, a + n - sizeof u, sizeof u);
    std::memcpy(&v, b + n - sizeof v, sizeof v);
    return ((x ^ y) | (u ^ v)) == 0;
}

[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, size_t n)
{
    if (n >= 8) {
        for (; n > 8; a += 8, b += 8, n -= 8)
            if (!SameEnds<uint64_t>(a, b, 8))
                return false;
        return SameEnds<uint64_t>(a - (8 - n), b - (8 - n), 8);
    }
    if (n >= 4)
        return SameEnds<uint32_t>(a, b, n);
    if (n >= 2)
        return SameEnds<uint16_t>(a, b, n);
    return n == 0 || *a == *b;
}

// Bit i is set where (block[i] | Fold) == c, for the 64 bytes at `block`:
// without a fold, where block[i] == c; with a fold of 0x20, one mask for
// '[' and '{' (or ']' and '}').
template <char Fold = 0>
inline uint64_t ByteMask(const char* block, char c)
{
#ifdef __SSE2__
    const __m128i needle = _mm_set1_epi8(c);
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        if constexpr (Fold != 0)
            v = _mm_or_si128(v, _mm_set1_epi8(Fold));
        mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)))) << (16 * i);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= uint64_t(char(block[i] | Fold) == c) << i;
    return mask;
#endif
}

// Bit i becomes the parity of bits 0..i: applied to the mask of quotes, the
// bytes inside quotes (each quote counting as inside).
inline uint64_t PrefixXor(uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The bytes of a block inside quotes, given the mask of its quotes that
// count; `quoted` (all ones inside a quoted text) carries from block to
// block.
inline uint64_t InsideQuotes(uint64_t quotes, uint64_t& quoted)
{
    const uint64_t inside = PrefixXor(quotes) ^ quoted;
    quoted = uint64_t(int64_t(inside) >> 63);
    return inside;
}

}  // namespace ByteScan
