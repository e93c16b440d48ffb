// RecordLines: the fast way through long sequences of records.
//
// After an element of a sequence has been flattened the ordinary way, its
// layout is learnt (RecordShape): member names in order, with scalar
// values, nested objects, arrays of such objects and arrays of scalars. The following elements
// with exactly that layout are read straight from the text (RecordReader)
// and written as the Flattener would write them, without a document tree or
// path lookups; the commonest layouts have their lines written straight
// from the values:
// - flat records (no arrays) whose values fill the columns right after
//   their number: the number, then the values;
// - records of the top-level sequence with one array whose element number
//   and values fill the columns after the record's own values: the text of
//   the record's number and values, made once, starts each element's line.
// The last few layouts are kept, so records that alternate between them (an
// optional member) are read by layout too. A flat record of the top-level
// sequence with none of them (members that vary from record to record) is
// read by its names (KeyedRecords). Any other element is read by the full
// reader, and its layout learnt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EngineCounters.h"
#include "Flattener.h"
#include "JsonDocument.h"
#include "JsonTokens.h"
#include "KeyedRecords.h"
#include "Patience.h"
#include "RecordReader.h"
#include "RecordShape.h"

class JsonReader;

class RecordLines {
public:
    // Writes the lines of the elements of `flattener`'s sequences into
    // `flat`, the table it fills. Counts what it does in `counters`
    // (records, directLines, keyedRecords, ...). `keyed`: flat records are
    // read by name as well.
    RecordLines(Flattener& flattener, FlatTable& flat, EngineCounters& counters, bool keyed);

    // Takes the element of `array` just flattened at `node` as the layout
    // of the next ones, when it is a record.
    void Learn(const Flattener::Array& array, const JsonDocument& doc, uint32_t node);
    // Reads and writes the element of `array` at the reader's cursor when
    // it has the layout learnt; false (nothing read) otherwise.
    bool Read(Flattener::Array& array, JsonReader& reader);
    // After a record Read by its layout (not by name, not by the full
    // reader), reads and writes the records that follow with the same
    // layout, each after the plain `gap`, that start before `limit`: `most`
    // at most. Their count; the reader is left after the last one read,
    // before the gap of the next element.
    uint32_t ReadOn(Flattener::Array& array, JsonReader& reader, JsonTokens::Gap gap, const char* limit,
                    uint32_t most);

private:
    struct Layout {
        RecordShape shape;
        int path = -1;  // the array whose elements have it
        // The row of the array whose flat records' lines start with its
        // lead (see LearnLead).
        const Row* leadRow = nullptr;
    };

    bool Match(const Flattener::Array& array, JsonReader& reader);
    bool ReadKeyed(Flattener::Array& array, JsonReader& reader);
    bool Walk(const JsonDocument& doc, uint32_t node, int path, bool arrays, int depth, uint32_t& first,
              uint32_t& values);
    void NameMembers();
    void ListCells(uint32_t first, uint32_t count, std::vector<int>& cells);
    void LearnLayout(const Flattener::Array& array);
    void LearnLead(const Flattener::Array& array);
    void Write(Flattener::Array& array, size_t input, size_t columns);
    // The composers of a record's lines: each says which pieces they have;
    // `record` is the pieces the record's text bounds its lines by. The
    // hot ones inlined: the line stays in registers, its bound computed once.
    [[gnu::always_inline]] void FlatLine(Flattener::Array& array, const JsonNode* values, LineWriter::Pieces record);
    void RecordWithArray(Flattener::Array& array, const JsonNode* values, LineWriter::Pieces record);
    [[gnu::always_inline]] void ElementLine(uint64_t index, std::string_view lead, const JsonNode* values,
                                            size_t count, const LineWriter::Pieces& record);
    void RowLines(Flattener::Array& array, const JsonNode* values, const LineWriter::Pieces* record);

    Flattener& m_flattener;
    Table& m_table;
    PathTree& m_paths;
    LineWriter& m_lines;
    std::vector<Layout> m_layouts;  // the one used last first
    Layout* m_layout;               // the one at hand
    uint64_t m_shapeVisit = 0;
    // The layout being learnt, and its members' names (each the first of
    // its object or not) until it is known to be a record's.
    struct LearntName {
        std::string_view name;
        bool first = false;
    };
    RecordShape m_learnt;
    std::vector<LearntName> m_names;
    Patience m_learning;       // layouts learnt that no record had
    std::optional<KeyedRecords> m_keyed;  // records by name, when asked for
    bool m_keyedLast = false;             // the last element was read by name
    bool m_matched = false;               // the last element was read by its layout
    // The layout a run found the record at `m_missedAt` not to have.
    const Layout* m_missed = nullptr;
    const char* m_missedAt = nullptr;
    uint32_t m_keyedRun = 0;
    std::vector<JsonNode> m_values;
    std::vector<size_t> m_arrays;  // where each array's values start
    Row m_copy;                    // the row of an array's elements
    StringArena m_strings;  // decoded strings of the record at hand
    EngineCounters& m_counters;
};
