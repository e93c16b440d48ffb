// DataGen: the seeded benchmark inputs. Each shape is written element by
// element until the output reaches the target size, so the same seed and
// size always give the same bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "JsonOut.h"
#include "Random.h"

class DataGen {
public:
    enum class Shape { Records, Orders, JsonLines, Geo, Wrapped };

    // What was written: top-level elements and the data rows the converter
    // is expected to produce for them.
    struct Counts {
        uint64_t elements = 0;
        uint64_t rows = 0;
    };

    explicit DataGen(uint64_t seed) : m_rng(seed) {}

    static bool ParseShape(std::string_view name, Shape& shape);

    Counts Write(Shape shape, uint64_t targetBytes, JsonOut& out);

private:
    // Each writes one element and returns the rows it yields.
    uint64_t Record(JsonOut& out, uint64_t id);
    uint64_t Order(JsonOut& out, uint64_t id);
    uint64_t Feature(JsonOut& out, uint64_t id);

    Counts Array(JsonOut& out, uint64_t targetBytes,
                 uint64_t (DataGen::*element)(JsonOut&, uint64_t));
    void Person(JsonOut& out);
    void Note(JsonOut& out);
    void Date(JsonOut& out, bool withTime);

    Random m_rng;
};
