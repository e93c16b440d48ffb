// NameIndex: finds a name among many (the members met below a path) for a
// hash of a few words and mostly one comparison. The names' text belongs
// to the caller and must stay where it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class NameIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The value added with `name`, or kNone.
    uint32_t Find(std::string_view name) const;
    // Adds a name that is not in the index yet.
    void Add(std::string_view name, uint32_t value);
    bool Empty() const { return m_count == 0; }

private:
    struct Slot {
        const char* name = nullptr;
        uint32_t size = 0;
        uint32_t value = kNone;
    };

    static uint64_t Hash(std::string_view name);
    void Grow();

    std::vector<Slot> m_slots;  // a power of two of them, at most half in use
    size_t m_count = 0;
};
