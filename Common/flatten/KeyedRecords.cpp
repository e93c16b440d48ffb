#include "KeyedRecords.h"

#include <algorithm>

#include "JsonReader.h"
#include "QuotedString.h"

KeyedRecords::KeyedRecords(Flattener& flattener, FlatTable& flat, EngineCounters& counters)
    : m_flattener(flattener), m_table(flat.table), m_paths(flat.paths), m_lines(flat.lines), m_counters(counters)
{
}

// The placed members' cells, after the number's, in the order of their
// columns, each after a comma; then the commas up to the last column.
// Leaves no column placed.
inline LineWriter::Line& KeyedRecords::Cells(LineWriter::Line& line, size_t numberColumn)
{
    size_t at = numberColumn;  // the column last written
    for (size_t w = 0; w < m_placedBits.size(); ++w) {
        for (uint64_t bits = m_placedBits[w]; bits; bits &= bits - 1) {
            const size_t column = w * 64 + size_t(__builtin_ctzll(bits));
            line.Commas(column - at - 1).Values(&m_flat[m_placedMember[column]].value, 1);
            at = column;
        }
        m_placedBits[w] = 0;
    }
    return line.Commas(m_table.Columns() - at - 1);
}

bool KeyedRecords::Read(Flattener::Array& array, JsonReader& reader)
{
    // The elements of a top-level sequence: the top-level array, JSON
    // Lines, an array that is a member of the top-level object.
    if (array.outer || array.column < 0)
        return false;
    // Sequences that hold other things are tried only every so often.
    if (m_byName.Skip())
        return false;
    const char* start = reader.Cursor();
    const RecordShape::Decoder decode = m_flattener.StripTags() ? nullptr : &QuotedString::Decode;
    if (!RecordReader::ReadFlat(reader, decode, m_flat, m_strings) || !Place(array)) {
        reader.SetCursor(start);
        m_strings.Clear();
        m_byName.Failed();
        return false;
    }
    m_byName.Worked();
    ++m_counters.keyedRecords;
    const size_t cells = m_table.Columns();
    const std::string_view lead = array.column ? std::string_view(m_flattener.Lead(array)) : std::string_view();
    LineWriter::Line line = m_lines.Start({.text = lead.size() + 1,
                                           .input = size_t(reader.Cursor() - start),
                                           .values = m_flat.size(),
                                           .numbers = 2,
                                           .cells = cells});
    if (array.column)
        line.Text(lead).Comma();
    Cells(line.CountedNumber(m_flattener.NextNumber(array)), size_t(array.column)).End(cells);
    ++m_counters.directLines;
    m_strings.Clear();
    return true;
}

// Places the members of the flat record just read in their columns; false
// when a name has none yet (the full reader makes it) or two share one.
bool KeyedRecords::Place(Flattener::Array& array)
{
    const int elements = m_paths.Elements(array.path);
    if (elements != m_elements) {
        m_columns = NameIndex();
        m_elements = elements;
    }
    const size_t words = (m_table.Columns() + 63) / 64;
    if (m_placedBits.size() < words) {
        m_placedBits.resize(words);
        m_placedMember.resize(words * 64);
    }
    PathTree& paths = m_paths;
    m_objectPaths.resize(m_flat.size());
    for (uint32_t i = 0; i < m_flat.size(); ++i) {
        const RecordReader::FlatMember& member = m_flat[i];
        if (member.value.type == JsonType::Object) {
            // A name given twice is left to the Flattener (MemberOrder):
            // two plain values of one name meet in one column, an
            // object's name is looked for.
            if (!NamedOnce(i)) {
                std::fill(m_placedBits.begin(), m_placedBits.end(), 0);
                return false;
            }
            m_objectPaths[i] = paths.Member(elements, member.name);  // an object has no cell of its own
            continue;
        }
        const int column = member.parent == RecordReader::FlatMember::kTop
                               ? Column(elements, member.name)
                               : paths[paths.Member(m_objectPaths[member.parent], member.name)].column;
        const uint64_t bit = column > array.column ? uint64_t(1) << (column % 64) : 0;
        if (!bit || (m_placedBits[size_t(column) / 64] & bit)) {
            std::fill(m_placedBits.begin(), m_placedBits.end(), 0);
            return false;
        }
        m_placedBits[size_t(column) / 64] |= bit;
        m_placedMember[size_t(column)] = i;
    }
    return true;
}

// Whether the name of m_flat[i] is given to no other member of its record.
bool KeyedRecords::NamedOnce(uint32_t i) const
{
    for (uint32_t j = 0; j < m_flat.size(); ++j)
        if (j != i && m_flat[j].parent == RecordReader::FlatMember::kTop && m_flat[j].name == m_flat[i].name)
            return false;
    return true;
}

// The column of member `name` of the top-level records, -1 when it has none.
int KeyedRecords::Column(int elements, std::string_view name)
{
    const uint32_t known = m_columns.Find(name);
    if (known != NameIndex::kNone)
        return int(known);
    PathTree& paths = m_paths;
    const PathTree::Node& node = paths[paths.Member(elements, name)];
    if (node.column >= 0)
        m_columns.Add(node.name, uint32_t(node.column));  // the node keeps the name where it is
    return node.column;
}
