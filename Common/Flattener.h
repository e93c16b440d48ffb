// Flattener: turns JSON values into table rows.
//
// Columns are named by JSON paths: member names joined by "/", "[]" after an
// array's key for its elements, "/" alone as the key of the top level. Every
// array element yields a row that repeats the cells of its enclosing row and
// carries the element's number; the members of an object are visited in
// three passes (plain values, then objects, then arrays), so an element's
// row holds all plain values of its enclosing objects.
//
// Paths are kept in a tree of PathNodes, so a member costs one lookup (most
// often a single comparison, as records repeat their member order) instead
// of building its path text. Rows are written to the RowSpool the moment
// they are emitted.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DecimalCounter.h"
#include "JsonDocument.h"
#include "RecordShape.h"

class CSVStore;
class JsonReader;
class RowSpool;

struct Cell {
    // ReadyString: a string that needs only the enclosing quotes.
    enum Kind : uint8_t { Empty, Literal, Integer, Double, String, ReadyString, Index };
    union {
        const char* text;
        uint64_t index;
    };
    uint32_t size = 0;
    Kind kind = Empty;

    Cell() : text(nullptr) {}
};
using Row = std::vector<Cell>;

class Flattener {
public:
    Flattener(CSVStore& store, RowSpool& spool, bool stripTags);
    // Writes its rows to the store's own spool.
    Flattener(CSVStore& store, bool stripTags);
    ~Flattener();

    bool StripTags() const { return m_stripTags; }

    static constexpr int kRootPath = 0;

    // Flattens one value (and everything below it) into `row`.
    void LoadJSONRecursive(const JsonDocument& doc, uint32_t node, int path, Row& row);

    // An array whose elements arrive one at a time.
    struct Array {
        int path;
        Row* row;
        int column = -1;
        uint64_t count = 0;
    };
    Array BeginArray(int path, Row& row) { return Array{path, &row}; }
    void Element(Array& array, const JsonDocument& doc, uint32_t node);
    void EndArray(Array& array);

    // Takes over the table of `part`, which flattened the elements that
    // follow those of `array` in the same sequence, on its own, with the
    // columns ours had before the sequence and none of its row's cells.
    // False, with nothing changed, when its columns do not continue ours:
    // its elements must then be flattened here, in order.
    bool Join(Flattener& part, const Array& array);
    // The columns so far.
    const std::vector<std::string>& Columns() const;

    // Elements of a streamed array laid out as the one the shape was learnt
    // from are read straight from the text, no document built. True when
    // the element at the reader's cursor was one and is flattened.
    bool Record(Array& array, JsonReader& reader);
    // Takes the streamed element just flattened as the shape of the next
    // ones, when it is a record (see RecordShape).
    void LearnShape(const Array& array, const JsonDocument& doc, uint32_t node);

    // Path of member `name` of the object at `parent`.
    int MemberPath(int parent, std::string_view name);
    // Pads `row` with empty cells up to the number of columns.
    void Extend(Row& row);

    // Emits the top-level row if cells were set since the last emission.
    void Finish(Row& top);

private:
    struct Child {
        std::string_view name;  // the child's own PathNode::name
        int id;
    };
    struct PathNode {
        std::string path;
        std::string name;
        int column = -1;
        int elements = -1;
        std::vector<Child> children;
        // Name to position in `children`, for objects with many members.
        std::unique_ptr<std::unordered_map<std::string_view, uint32_t>> index;
        uint32_t hint = 0;
        uint64_t stamp = 0;
        size_t slot = 0;
    };
    struct Member {
        int path;
        uint32_t value;
    };

    int KeyColumn(int path);
    int ElementPath(int path);
    Row& ElementRow(Array& array);
    int64_t LearnMembers(const JsonDocument& doc, uint32_t node, int path, bool arrays, int depth, uint32_t& values);
    void ListShapeCells(uint32_t first, uint32_t count, std::vector<int>& cells);
    void Object(const JsonDocument& doc, uint32_t node, int path, Row& row);
    void SetCell(Row& row, int column, const Cell& cell);
    // Writes `row` as a line; the text of its cells before `from`, if any,
    // is given in `prefix`. `room`, when not 0, is known to be enough for
    // the line.
    void Emit(const Row& row, size_t from = 0, std::string_view prefix = {}, size_t room = 0);
    void EmitFlat(Array& array, const JsonNode* values, size_t room);
    void LearnLinePrefix(const Array& array);
    std::string LeadingCells(const Array& array);
    void EmitRecord(Array& array, const JsonNode* values, size_t room);
    void EmitElement(uint64_t index, std::string_view shared, const JsonNode* values, size_t count, size_t room);
    char* WriteCells(char* out, const Row& row, size_t from, size_t to);
    void CellsText(const Row& row, size_t count, std::string& text);
    size_t MaxLength(const Cell& cell) const;
    char* WriteCell(char* out, const Cell& cell);
    char* WriteValue(char* out, const JsonNode& value, bool strip);
    char* WriteValues(char* out, const JsonNode* values, size_t count);

    CSVStore& m_store;
    RowSpool& m_spool;
    bool m_stripTags;
    bool m_rowWritten = true;
    std::deque<PathNode> m_paths;
    std::vector<Member> m_members;
    uint64_t m_visit = 0;
    std::deque<Row> m_rowPool;  // one element row per array nesting level
    size_t m_depth = 0;
    RecordShape m_shape;
    int m_shapePath = -1;  // the array whose elements have it
    uint64_t m_shapeVisit = 0;
    std::vector<JsonNode> m_recordValues;
    std::vector<size_t> m_recordArrays;  // where each array's values start
    std::string m_sharedText;
    DecimalCounter m_numbers;  // of the records written straight from their values
    std::string m_linePrefix;  // see LearnLinePrefix
    const Row* m_prefixRow = nullptr;
    StringArena m_recordStrings;  // decoded strings of the record at hand
};
