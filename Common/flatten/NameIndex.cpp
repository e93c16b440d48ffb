#include "NameIndex.h"

#include <cstring>

#include "ByteScan.h"

namespace {
constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
constexpr size_t kFirstSlots = 64;

inline uint64_t Word(const char* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline uint64_t Half(const char* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// All bytes of a name of at most 8 of them, in one word that tells such
// names of one size apart: the words or bytes read may overlap, but they
// never reach outside the name.
inline uint64_t Short(const char* p, size_t n)
{
    if (n >= 4)
        return Half(p) << 32 | Half(p + n - 4);
    if (n)
        return uint64_t(uint8_t(p[0])) << 16 | uint64_t(uint8_t(p[n / 2])) << 8 | uint8_t(p[n - 1]);
    return 0;
}

inline uint64_t Mix(uint64_t h, uint64_t w)
{
    h = (h ^ w) * kMix;
    return h ^ (h >> 32);
}

// Spreads every bit over the low ones, which pick the slot: names that
// differ only in their last bytes (numbered keys) differ there most.
inline uint64_t Finish(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}
}  // namespace

// Every byte counts: names alike but for a few bytes in the middle (long
// keys numbered inside) must not all land in one place.
uint64_t NameIndex::Hash(std::string_view name)
{
    const char* p = name.data();
    size_t n = name.size();
    uint64_t h = n * kMix;
    if (n < 8)
        return Finish(Mix(h, Short(p, n)));
    for (; n > 8; p += 8, n -= 8)
        h = Mix(h, Word(p));
    return Finish(Mix(h, Word(p + n - 8)));  // the last 8 bytes, perhaps again in part
}

uint32_t NameIndex::Find(std::string_view name) const
{
    if (m_slots.empty())
        return kNone;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (!s.name)
            return kNone;
        if (s.size == name.size() && ByteScan::SameBytes(s.name, name.data(), name.size()))
            return s.value;
    }
}

void NameIndex::Add(std::string_view name, uint32_t value)
{
    if (2 * (m_count + 1) > m_slots.size())
        Grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = Hash(name) & mask;
    while (m_slots[i].name)
        i = (i + 1) & mask;
    // An empty name is kept by a pointer that is never null.
    m_slots[i] = {name.data() ? name.data() : "", uint32_t(name.size()), value};
    ++m_count;
}

void NameIndex::Grow()
{
    std::vector<Slot> old(m_slots.empty() ? kFirstSlots : 2 * m_slots.size());
    old.swap(m_slots);
    m_count = 0;
    for (const Slot& s : old) {
        if (s.name)
            Add(std::string_view(s.name, s.size), s.value);
    }
}
