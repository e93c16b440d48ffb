// CopyBytes: copies the short pieces a line is made of (a number, a name,
// a word) without a call into the C library, which costs more than the
// copy for a handful of bytes.
#pragma once

#include <cstddef>
#include <cstring>

// Copies n bytes, Width <= n <= 2 * Width, with two loads of Width bytes
// that overlap in the middle.
template <size_t Width>
[[gnu::always_inline]] inline void CopyEnds(char* out, const char* from, size_t n)
{
    char head[Width];
    char tail[Width];
    std::memcpy(head, from, Width);
    std::memcpy(tail, from + n - Width, Width);
    std::memcpy(out, head, Width);
    std::memcpy(out + n - Width, tail, Width);
}

// Copies `n` bytes from `from` to `out` (not overlapping); returns out + n.
[[gnu::always_inline]] inline char* CopyBytes(char* out, const char* from, size_t n)
{
    if (n > 32)
        std::memcpy(out, from, n);
    else if (n > 16)
        CopyEnds<16>(out, from, n);
    else if (n >= 8)
        CopyEnds<8>(out, from, n);
    else if (n >= 4)
        CopyEnds<4>(out, from, n);
    else
        for (size_t i = 0; i < n; ++i)
            out[i] = from[i];
    return out + n;
}
