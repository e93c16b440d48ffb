// CopyBytes: copies the short pieces a line is made of (a number, a name,
// a word) without a call into the C library, which costs more than the
// copy for a handful of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies `n` bytes from `from` to `out` (not overlapping); returns out + n.
[[gnu::always_inline]] inline char* CopyBytes(char* out, const char* from, size_t n)
{
    // Two loads that overlap in the middle cover every length in a range.
    if (n > 16 && n <= 32) {
        char head[16];
        char tail[16];
        std::memcpy(head, from, 16);
        std::memcpy(tail, from + n - 16, 16);
        std::memcpy(out, head, 16);
        std::memcpy(out + n - 16, tail, 16);
    } else if (n >= 8 && n <= 16) {
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + n - 4, &tail, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            out[i] = from[i];
    } else {
        std::memcpy(out, from, n);
    }
    return out + n;
}
