// RecordShape: the member layout shared by the elements of a long sequence
// of records, so that they can be read without building a document.
//
// An element is an object whose members hold scalar values (string,
// number, literal), objects of the same kind, arrays of such objects or
// arrays of scalars (arrays only directly in the element). Names are kept as written, without
// escapes, and compared byte for byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct RecordShape {
    struct Member {
        // Array: of objects; Values: of scalars; EmptyArray: none ever.
        enum Kind : uint8_t { Scalar, Object, Array, Values, EmptyArray };
        std::string name;
        std::string quoted;  // the name in its quotes, as the text has it
        // What compact text has from the end of the value before (or the
        // opening brace) to this member's value: ',' but for the first
        // member, the quoted name, ':'. Read in one comparison.
        std::string compact;
        // The compact text as words, for a match in one or two comparisons:
        // its first 8 bytes (fewer under the mask when it is shorter), and
        // its last 8 when it is longer.
        uint64_t compactHead = 0;
        uint64_t compactMask = 0;
        uint64_t compactTail = 0;
        Kind kind = Scalar;
        // Object: its members; Array: the members of each element.
        // Values: none (count 0), each element one scalar.
        uint32_t first = 0;
        uint32_t count = 0;
        // Scalar: the cell's column. Array, Values: the column of the element
        // number.
        int column = -1;
        // Object: its scalar values, nested ones included. Array, Values:
        // those of one element.
        uint32_t values = 0;
        // Array, Values: the column of each of an element's scalar values, in
        // order.
        std::vector<int> cells;

        void SetCompact(std::string text)
        {
            compact = std::move(text);
            const size_t n = compact.size();
            const size_t head = n < 8 ? n : 8;
            compactHead = compactMask = compactTail = 0;
            std::memcpy(&compactHead, compact.data(), head);
            std::memset(&compactMask, 0xFF, head);
            if (n > 8)
                std::memcpy(&compactTail, compact.data() + n - 8, 8);
        }
    };
    // The element's own members come first.
    std::vector<Member> members;
    uint32_t rootCount = 0;
    // What the reader lists for an element, in order: the column of each
    // scalar value, or ~m for the array that is member m.
    std::vector<int> cells;
    // Columns below this are the same in all rows of an element's arrays.
    uint32_t sharedCells = 0;
    // The element's members all hold scalar values.
    bool scalarsOnly = false;
    // No arrays, and the scalar values come in the order of their columns.
    bool flat = false;
    // One array, whose element number and values fill the columns right
    // after all of the record's scalar values (see Flattener::EmitElement).
    bool denseArray = false;
    // Dense array, last in the text, and the record's scalar values fill the
    // columns right after its number, in order (see Flattener::EmitRecord).
    bool denseRecord = false;
    // When set, strings that need decoding are decoded by it (marked
    // JsonNode::kDecoded); the reader knows nothing of the form it makes,
    // its user does (CellHints).
    using Decoder = char* (*)(const char* body, const char* end, char* out);
    Decoder decode = nullptr;

    bool Empty() const { return rootCount == 0; }
    void Clear()
    {
        members.clear();
        rootCount = 0;
        cells.clear();
        scalarsOnly = false;
        flat = false;
        denseArray = false;
        denseRecord = false;
    }
};
