// DecimalCounter: the decimal text of a number that mostly grows by one
// from one use to the next (row and element numbers), updated by a carry
// instead of being formed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class DecimalCounter {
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

private:
    char m_digits[24];
    size_t m_size = 0;
    uint64_t m_value = 0;
};
