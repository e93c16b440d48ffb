// Random: a small seeded generator (splitmix64). Its own ranges rather than
// the standard distributions, so a seed gives the same bytes everywhere.
#pragma once

#include <cstdint>
#include <string_view>

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}

    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi], both included.
    int64_t Range(int64_t lo, int64_t hi)
    {
        return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1));
    }

    // Uniform in [0, 1), from the top 53 bits.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

    bool Chance(int percent) { return Range(1, 100) <= percent; }

    template <size_t N>
    std::string_view Pick(const std::string_view (&list)[N])
    {
        return list[Next() % N];
    }

private:
    uint64_t m_state;
};
