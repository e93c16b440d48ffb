// RecordReader: the fast way through records of a known shape.
//
// Reads the object at a reader's cursor when it has exactly the members of
// a RecordShape, in that order, straight from the text: no document tree,
// no member lookups. Its scalar values go to a flat list in document order;
// an array is one entry of type Array whose `size` is its element count,
// followed by the values of its elements. Anything else, or anything the
// full reader would report or repair (a comment, a literal not in lower
// case, bad UTF-8, an invalid escape, another member), leaves the cursor
// where it was: the caller then reads the element with the full reader.
#pragma once

#include <string_view>
#include <vector>

#include "JsonDocument.h"
#include "RecordShape.h"

class JsonReader;

class RecordReader {
public:
    RecordReader() = delete;

    // The end of the record at p (the text ending at `end`), read into
    // `values` (strings that needed decoding into `arena`, which the caller
    // clears once they are written, or when the record is none of `shape`);
    // null when it is not one of `shape`.
    static const char* Read(const char* p, const char* end, const RecordShape& shape, std::vector<JsonNode>& values,
                            StringArena& arena);

    // A record of scalar values and objects of scalar values, with any
    // member names (none that needs decoding), read the same way into
    // `members`, in document order: an object is a member of type Object,
    // followed by its own members, which name it as their `parent`.
    struct FlatMember {
        static constexpr uint32_t kTop = uint32_t(-1);
        std::string_view name;
        JsonNode value;
        uint32_t parent = kTop;
    };
    static bool ReadFlat(JsonReader& reader, RecordShape::Decoder decode, std::vector<FlatMember>& members,
                         StringArena& arena);
};
