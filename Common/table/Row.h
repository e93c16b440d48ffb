// Row: the cells of one table row while it is being filled. A cell points
// at its text (in the input, or in a document's or record's string arena)
// and says what kind of value it holds; its CSV text is made only when the
// row is written (LineWriter).
#pragma once

#include <cstdint>
#include <vector>

struct Cell {
    // ReadyString: a string that needs only the enclosing quotes.
    // Literal: text that goes into the CSV as it stands.
    enum Kind : uint8_t { Empty, Literal, Integer, Double, String, ReadyString, Index };
    union {
        const char* text;
        uint64_t index;  // Index: the element number
    };
    uint32_t size = 0;
    Kind kind = Empty;

    Cell() : text(nullptr) {}
};
using Row = std::vector<Cell>;
