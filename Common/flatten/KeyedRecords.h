// KeyedRecords: flat records of a top-level sequence (the top-level array,
// JSON Lines, an array that is a member of the top-level object) read by
// their names: records whose members vary from record to record, which no
// layout kept fits. A record of plain values and objects of plain values
// is read straight from the text (RecordReader::ReadFlat) when each of its
// names already has a column; its line is the number, then the values in
// the order of their columns, commas for the empty cells between.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "EngineCounters.h"
#include "FlatTable.h"
#include "Flattener.h"
#include "JsonDocument.h"
#include "NameIndex.h"
#include "Patience.h"
#include "RecordReader.h"

class JsonReader;

class KeyedRecords {
public:
    // Writes into `flat`, the table `flattener` fills; counts in `counters`
    // (keyedRecords, directLines).
    KeyedRecords(Flattener& flattener, FlatTable& flat, EngineCounters& counters);

    // Reads and writes the element of `array` at the reader's cursor when
    // it is such a record; false (nothing read) otherwise.
    bool Read(Flattener::Array& array, JsonReader& reader);

private:
    bool Place(Flattener::Array& array);
    bool NamedOnce(uint32_t i) const;
    int Column(int elements, std::string_view name);
    // Inlined: the line stays in registers while its cells are written.
    [[gnu::always_inline]] LineWriter::Line& Cells(LineWriter::Line& line, size_t numberColumn);

    Flattener& m_flattener;
    Table& m_table;
    PathTree& m_paths;
    LineWriter& m_lines;
    Patience m_byName;  // elements that were no flat records
    std::vector<RecordReader::FlatMember> m_flat;
    // The top-level records' member names straight to their columns: the
    // path tree's own lookup costs records of varying keys a third more.
    // For the elements of one array path (m_elements).
    NameIndex m_columns;
    int m_elements = -1;
    std::vector<int> m_objectPaths;  // the paths of m_flat's objects
    // The columns of m_flat's members: one bit each, in order, and the
    // member in each.
    std::vector<uint64_t> m_placedBits;
    std::vector<uint32_t> m_placedMember;
    StringArena m_strings;  // decoded strings of the record at hand
    EngineCounters& m_counters;
};
