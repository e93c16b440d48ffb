// ElementNumber: the decimal text of element numbers, the one place where
// it is made and where it is raised (when the lines of a part read on its
// own join the table, their numbers count on from the table's).
//
// Numbers mostly grow by one from one use to the next (records of a
// sequence): the text is then updated by a carry instead of being formed
// again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CopyBytes.h"

class ElementNumber {
public:
    // The text of `n`.
    std::string_view Text(uint64_t n)
    {
        if (n == m_value + 1 && m_size) {
            size_t i = sizeof m_digits;
            while (i > sizeof m_digits - m_size && m_digits[i - 1] == '9')
                m_digits[--i] = '0';
            if (i > sizeof m_digits - m_size) {
                ++m_digits[i - 1];
            } else {
                m_digits[--i] = '1';
                ++m_size;
            }
        } else if (n != m_value || !m_size) {
            m_size = 0;
            uint64_t v = n;
            do {
                m_digits[sizeof m_digits - ++m_size] = char('0' + v % 10);
                v /= 10;
            } while (v);
        }
        m_value = n;
        return {m_digits + sizeof m_digits - m_size, m_size};
    }

    // Writes the text of `n` at `out`, without keeping it; returns the end.
    static char* Write(char* out, uint64_t n)
    {
        if (n < 10) {  // most elements of a record's arrays
            *out = char('0' + n);
            return out + 1;
        }
        char buf[20];
        char* p = buf + sizeof buf;
        do {
            *--p = char('0' + n % 10);
            n /= 10;
        } while (n);
        return CopyBytes(out, p, size_t(buf + sizeof buf - p));
    }

    // The text of the number the text at `p` starts with, raised by
    // `offset`; `p` is moved past its digits. Empty when `p` holds none.
    std::string_view Raised(const char*& p, const char* end, uint64_t offset)
    {
        const char* digits = p;
        uint64_t n = 0;
        while (p < end && *p >= '0' && *p <= '9')
            n = n * 10 + uint64_t(*p++ - '0');
        return p > digits ? Text(n + offset) : std::string_view();
    }

private:
    char m_digits[24];
    size_t m_size = 0;
    uint64_t m_value = 0;
};
