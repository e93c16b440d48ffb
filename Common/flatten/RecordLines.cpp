#include "RecordLines.h"

#include <algorithm>
#include <cstring>

#include "CellText.h"
#include "JsonReader.h"
#include "JsonTokens.h"
#include "QuotedString.h"
#include "RecordReader.h"
#include "Table.h"

namespace {
// Rows of records needing at most this much room get it without counting.
constexpr size_t kRecordRoom = 16 << 10;
constexpr int kMaxShapeDepth = 8;
// Layouts kept: logs, say, alternate between a few.
constexpr size_t kLayouts = 4;
}  // namespace

RecordLines::RecordLines(Flattener& flattener, FlatTable& flat, EngineCounters& counters, bool keyed)
    : m_flattener(flattener), m_table(flat.table), m_paths(flat.paths), m_lines(flat.lines),
      m_layouts(kLayouts), m_layout(&m_layouts.front()), m_counters(counters)
{
    if (keyed)
        m_keyed.emplace(flattener, flat, counters);
}

// A record by its names; the way the next one is tried first.
bool RecordLines::ReadKeyed(Flattener::Array& array, JsonReader& reader)
{
    m_keyedLast = m_keyed && m_keyed->Read(array, reader);
    return m_keyedLast;
}

void RecordLines::Learn(const Flattener::Array& array, const JsonDocument& doc, uint32_t node)
{
    if (doc.nodes[node].type != JsonType::Object)
        return;
    // Records whose layouts keep changing (keys that vary from record to
    // record) are seldom worth learning: after many layouts in a row that
    // no record had again, only every so often.
    if (m_learning.Skip())
        return;
    // Walked into a shape of its own: a layout kept is given up only for another.
    const int elements = m_paths.Elements(array.path);
    uint32_t first = 0;
    uint32_t values = 0;
    m_learnt.Clear();
    m_names.clear();
    m_shapeVisit = m_paths.NewVisit();
    if (doc.nodes[node].size == 0 || !Walk(doc, node, elements, true, 0, first, values))
        return;
    NameMembers();
    // Into the layout used longest ago, which becomes the first.
    std::rotate(m_layouts.begin(), m_layouts.end() - 1, m_layouts.end());
    m_layout = &m_layouts.front();
    std::swap(m_layout->shape, m_learnt);
    m_layout->path = -1;
    m_layout->leadRow = nullptr;
    // Tags are stripped from the decoded text, which is quoted after.
    m_layout->shape.decode = m_flattener.StripTags() ? nullptr : &QuotedString::Decode;
    m_layout->shape.rootCount = doc.nodes[node].size;
    m_layout->shape.scalarsOnly =
        std::all_of(m_layout->shape.members.begin(), m_layout->shape.members.begin() + m_layout->shape.rootCount,
                    [](const RecordShape::Member& m) { return m.kind == RecordShape::Member::Scalar; });
    m_layout->path = array.path;
    ListCells(0, m_layout->shape.rootCount, m_layout->shape.cells);
    LearnLayout(array);
    m_learning.Failed();  // until a record has it
}

// Whether the object at `node` is a record: names that read as they are
// written, no name twice (what one does is left to the Flattener), scalars
// in columns of their own, objects of the same kind and (with `arrays`)
// arrays whose first element is one or a scalar. Learnt into m_learnt at
// consecutive places from `first` on, but for the names' text (made by
// NameMembers once it is known to be one: that costs more than the walk);
// `values` grows by its scalar values.
bool RecordLines::Walk(const JsonDocument& doc, uint32_t node, int path, bool arrays, int depth, uint32_t& first,
                       uint32_t& values)
{
    const JsonNode& object = doc.nodes[node];
    if (depth > kMaxShapeDepth)
        return false;
    PathTree& paths = m_paths;
    std::vector<RecordShape::Member>& members = m_learnt.members;
    first = uint32_t(members.size());
    members.resize(first + object.size);
    m_names.resize(first + object.size);
    uint32_t i = first;
    for (uint32_t key = node + 1; key < object.end; key = doc.Next(key + 1), ++i) {
        const JsonNode& name = doc.nodes[key];
        const JsonNode& value = doc.nodes[key + 1];
        const int child = paths.Member(path, name.Text());
        PathTree::Node& p = paths[child];
        if (!CellHints::QuoteReady(name) || p.stamp == m_shapeVisit || value.type == JsonType::Invalid)
            return false;
        p.stamp = m_shapeVisit;
        RecordShape::Member m;
        if (value.type == JsonType::Object) {
            m.kind = RecordShape::Member::Object;
            m.count = value.size;
            if (!Walk(doc, key + 1, child, false, depth + 1, m.first, m.values))
                return false;
            values += m.values;
        } else if (value.type == JsonType::Array && value.size == 0) {
            m.kind = RecordShape::Member::EmptyArray;  // no rows, no cells
        } else if (value.type == JsonType::Array) {
            // Learnt from the first element; the others are checked as read.
            const JsonNode& element = doc.nodes[key + 2];
            const int elements = paths.Elements(child);
            if (!arrays || p.column < 0 || element.IsContainer() != (element.type == JsonType::Object))
                return false;
            m.column = p.column;
            if (element.type == JsonType::Object) {
                m.kind = RecordShape::Member::Array;
                m.count = element.size;
                if (!Walk(doc, key + 2, elements, false, depth + 1, m.first, m.values))
                    return false;
            } else {
                m.kind = RecordShape::Member::Values;
                if (paths[elements].column < 0)
                    return false;
                m.cells = {paths[elements].column};
                m.values = 1;
            }
        } else {
            if (p.column < 0)
                return false;
            m.column = p.column;
            ++values;
        }
        m_names[i] = {name.Text(), i == first};
        members[i] = std::move(m);
    }
    return true;
}

// The names' text of the members Walk learnt.
void RecordLines::NameMembers()
{
    for (size_t i = 0; i < m_names.size(); ++i) {
        RecordShape::Member& m = m_learnt.members[i];
        m.name = std::string(m_names[i].name);
        m.quoted = '"' + m.name + '"';
        m.SetCompact((m_names[i].first ? "" : ",") + m.quoted + ':');
    }
}

// Lists the columns of the scalar values of members [first, first + count)
// in the order the reader gives them.
void RecordLines::ListCells(uint32_t first, uint32_t count, std::vector<int>& cells)
{
    for (uint32_t i = first; i < first + count; ++i) {
        RecordShape::Member& m = m_layout->shape.members[i];
        switch (m.kind) {
        case RecordShape::Member::Scalar:
            cells.push_back(m.column);
            break;
        case RecordShape::Member::Object:
            ListCells(m.first, m.count, cells);
            break;
        case RecordShape::Member::Array:
            cells.push_back(~int(i));
            m.cells.clear();
            ListCells(m.first, m.count, m.cells);
            break;
        case RecordShape::Member::Values:
            cells.push_back(~int(i));  // its one cell is known
            break;
        case RecordShape::Member::EmptyArray:
            break;
        }
    }
}

// Which way the records' lines are written.
void RecordLines::LearnLayout(const Flattener::Array& array)
{
    RecordShape& shape = m_layout->shape;
    const std::vector<int>& cells = shape.cells;
    // Flat: no arrays, the values in the columns right after the number.
    shape.flat = array.column >= 0;
    for (size_t i = 0; i < cells.size(); ++i)
        shape.flat = shape.flat && cells[i] == array.column + 1 + int(i);
    if (shape.flat && array.path != Flattener::kRootPath)
        LearnLead(array);
    shape.sharedCells = UINT32_MAX;
    int arrays = 0;
    for (const int cell : cells) {
        if (cell >= 0)
            continue;
        ++arrays;
        const RecordShape::Member& m = shape.members[size_t(~cell)];
        shape.sharedCells = std::min(shape.sharedCells, uint32_t(m.column));
        for (const int column : m.cells)
            shape.sharedCells = std::min(shape.sharedCells, uint32_t(column));
    }
    // One array, its number right after the record's scalar values and its
    // elements' values in the columns after that, one each.
    shape.denseArray = arrays == 1 && shape.sharedCells >= 1;
    for (const int cell : cells) {
        if (cell >= 0) {
            shape.denseArray = shape.denseArray && uint32_t(cell) < shape.sharedCells;
            continue;
        }
        const RecordShape::Member& m = shape.members[size_t(~cell)];
        shape.denseArray = shape.denseArray && uint32_t(m.column) == shape.sharedCells;
        for (size_t i = 0; i < m.cells.size(); ++i)
            shape.denseArray = shape.denseArray && m.cells[i] == m.column + 1 + int(i);
    }
    shape.denseRecord = shape.denseArray && array.column == 0 && cells.back() < 0 &&
                        shape.sharedCells == cells.size();
    for (size_t i = 0; i + 1 < cells.size(); ++i)
        shape.denseRecord = shape.denseRecord && cells[i] == int(i) + 1;
}

// A flat record in a sequence inside an object (a large object's big
// array): when the sequence's row has cells only before the number, its
// lead starts every line.
void RecordLines::LearnLead(const Flattener::Array& array)
{
    const Row& row = *array.row;
    for (size_t c = size_t(array.column); c < row.size(); ++c)
        if (row[c].kind != Cell::Empty)
            return;
    m_layout->leadRow = array.row;
}

// The layout the record at the reader's cursor has, of those learnt for
// `array`'s elements, read into m_values and the cursor moved past it; the
// layout moved to the front. False when it has none of them.
bool RecordLines::Match(const Flattener::Array& array, JsonReader& reader)
{
    if (reader.Stopped())
        return false;
    for (auto it = m_layouts.begin(); it != m_layouts.end(); ++it) {
        // A run just found that the record here does not have it.
        const bool missed = &*it == m_missed && reader.Cursor() == m_missedAt;
        if (it->shape.Empty() || it->path != array.path || missed)
            continue;
        const char* end = RecordReader::Read(reader.Cursor(), reader.End(), it->shape, m_values, m_strings);
        if (!end) {
            m_strings.Clear();
            continue;
        }
        reader.SetCursor(end);
        std::rotate(m_layouts.begin(), it, it + 1);
        m_layout = &m_layouts.front();
        m_learning.Worked();
        return true;
    }
    return false;
}

bool RecordLines::Read(Flattener::Array& array, JsonReader& reader)
{
    // After a record read by name the next is most likely one too: the
    // layouts are tried first only now and then, and win back the records
    // that fit them.
    const bool byName = m_keyedLast && ++m_keyedRun % Patience::kTries != 0;
    m_matched = false;
    if (byName && ReadKeyed(array, reader))
        return true;
    const char* start = reader.Cursor();
    if (!Match(array, reader))
        return !byName && ReadKeyed(array, reader);
    m_keyedLast = false;
    m_matched = true;
    m_flattener.Extend(*array.row);  // then each record's row is a copy of full width
    Write(array, size_t(reader.Cursor() - start), m_table.Columns());
    return true;
}

uint32_t RecordLines::ReadOn(Flattener::Array& array, JsonReader& reader, JsonTokens::Gap gap, const char* limit,
                             uint32_t most)
{
    if (!m_matched)
        return 0;
    // A record of the layout adds no column: the row and the width stay.
    const size_t columns = m_table.Columns();
    const RecordShape& shape = m_layout->shape;
    const char* const end = reader.End();
    const char* p = reader.Cursor();
    uint32_t read = 0;
    for (; read < most; ++read) {
        const char* start = JsonTokens::NextObject(p, end, gap);
        if (!start || start >= limit)
            break;
        // The next page ahead, so the walk through the input seldom waits
        // for memory.
        __builtin_prefetch(start + 4096);
        const char* after = RecordReader::Read(start, end, shape, m_values, m_strings);
        if (!after) {
            // Read again after the sequence's step, it is not tried again.
            m_missed = m_layout;
            m_missedAt = start;
            m_strings.Clear();
            break;
        }
        Write(array, size_t(after - start), columns);
        p = after;
    }
    reader.SetCursor(p);
    m_counters.runRecords += read;
    return read;
}

// The lines of the record just read into m_values from `input` bytes, in
// a table of `columns` columns.
inline void RecordLines::Write(Flattener::Array& array, size_t input, size_t columns)
{
    ++m_counters.records;
    // Every cell of the record's rows is made of its text, each of its
    // values at most once a line (and two element numbers). A bound that
    // is small is taken as the room a row needs instead of adding up its
    // cells. Its cells: the table's width, which each line is padded to.
    const LineWriter::Pieces record{.input = input, .values = columns, .numbers = 2, .cells = columns};
    const bool bounded = LineWriter::Room(record) <= kRecordRoom;
    const JsonNode* values = m_values.data();
    const bool top = array.path == Flattener::kRootPath;
    if (m_layout->shape.flat && bounded && (top || array.row == m_layout->leadRow))
        FlatLine(array, values, record);
    else if (m_layout->shape.denseRecord && top && bounded)
        RecordWithArray(array, values, record);
    else
        RowLines(array, values, bounded ? &record : nullptr);
    m_strings.Clear();
}

// The line of a flat record: the number (after the array's lead), then the
// values, as the Flattener would write the record's row.
inline void RecordLines::FlatLine(Flattener::Array& array, const JsonNode* values, LineWriter::Pieces record)
{
    const size_t cells = record.cells;
    const size_t count = m_layout->shape.cells.size();
    const bool led = array.row == m_layout->leadRow && array.column > 0;
    const std::string_view lead = led ? std::string_view(m_flattener.Lead(array)) : std::string_view();
    record.text = lead.size() + 1;
    LineWriter::Line line = m_lines.Start(record);
    if (led)
        line.Text(lead).Comma();
    line.CountedNumber(m_flattener.NextNumber(array))
        .Values(values, count)
        .Commas(cells - (size_t(array.column) + 1 + count))
        .End(cells);
    ++m_counters.directLines;
    ++m_counters.flatLines;
}

// The lines of a record of the top-level sequence laid out as
// RecordShape::denseRecord describes: its array's lead (its number and
// values) is made once, then one line for each element of its array, or
// the record's own line when the array is empty.
void RecordLines::RecordWithArray(Flattener::Array& array, const JsonNode* values, LineWriter::Pieces record)
{
    const size_t scalars = m_layout->shape.cells.size() - 1;
    const RecordShape::Member& m = m_layout->shape.members[size_t(~m_layout->shape.cells.back())];
    const std::string_view lead =
        m_lines.StartText(record).CountedNumber(m_flattener.NextNumber(array)).Values(values, scalars).Done();
    record.text = lead.size();
    const uint32_t elements = values[scalars].size;
    const JsonNode* element = values + scalars + 1;
    for (uint32_t e = 1; e <= elements; ++e, element += m.cells.size())
        ElementLine(e, lead, element, m.cells.size(), record);
    m_counters.sharedLines += elements;
    if (elements)
        return;
    const size_t cells = record.cells;
    m_lines.Start(record).Text(lead).Commas(cells - (scalars + 1)).End(cells);
    ++m_counters.directLines;
    ++m_counters.sharedLines;
}

// The line of element `index` of a record's one array whose values fill
// the columns right after its number, which follows the array's `lead`;
// `record` counts the lead.
inline void RecordLines::ElementLine(uint64_t index, std::string_view lead, const JsonNode* values, size_t count,
                              const LineWriter::Pieces& record)
{
    const size_t cells = record.cells;
    m_lines.Start(record)
        .Text(lead)
        .Comma()
        .Number(index)
        .Values(values, count)
        .Commas(cells - (m_layout->shape.sharedCells + 1 + count))
        .End(cells);
    ++m_counters.directLines;
}

// Any other record: its row filled from the values, one row for each
// element of its arrays (each holding all of the record's scalar values),
// or the record's own when it has none, as the Flattener makes them.
// `record`, when given, bounds the room of each of its lines.
void RecordLines::RowLines(Flattener::Array& array, const JsonNode* values, const LineWriter::Pieces* record)
{
    static_assert(MemberOrder::kLast == MemberOrder::Pass::Array, "the plain values are set before any array's rows");
    Row& row = m_flattener.ElementRow(array);
    ++m_counters.recordRows;
    m_arrays.clear();
    size_t at = 0;
    for (const int cell : m_layout->shape.cells) {
        if (cell >= 0) {
            row[size_t(cell)] = LineWriter::ValueCell(values[at++]);
            continue;
        }
        m_arrays.push_back(at);
        at += 1 + size_t(values[at].size) * m_layout->shape.members[size_t(~cell)].values;
    }
    const size_t cells = m_table.Columns();
    const bool top = array.path == Flattener::kRootPath;
    // The cells before the arrays' columns are the same in all their rows:
    // their text, the arrays' lead, is made once.
    const size_t shared = std::min(size_t(m_layout->shape.sharedCells), row.size());
    std::string_view lead;
    LineWriter::Pieces led;  // the record's, and the lead
    bool emitted = false;
    size_t next = 0;
    for (const int cell : m_layout->shape.cells) {
        if (cell >= 0)
            continue;
        const RecordShape::Member& m = m_layout->shape.members[size_t(~cell)];
        at = m_arrays[next++];
        const uint32_t elements = values[at++].size;
        if (elements && !emitted) {
            lead = m_lines.CellsText(row, 0, shared);
            if (record) {
                led = *record;
                led.text = lead.size();
            }
        }
        if (m_layout->shape.denseArray && top && record && shared == size_t(m.column)) {
            for (uint32_t e = 1; e <= elements; ++e, at += m.cells.size())
                ElementLine(e, lead, values + at, m.cells.size(), led);
            m_counters.elementLines += elements;
            emitted = emitted || elements;
            continue;
        }
        // Every element sets the same cells: one copy of the row serves all.
        if (elements)
            m_copy.assign(row.begin(), row.end());
        for (uint32_t e = 1; e <= elements; ++e) {
            m_copy[size_t(m.column)].kind = Cell::Index;
            m_copy[size_t(m.column)].index = e;
            for (const int column : m.cells)
                m_copy[size_t(column)] = LineWriter::ValueCell(values[at++]);
            m_lines.RowLine(m_copy, shared, lead, cells, record ? &led : nullptr);
            emitted = true;
        }
    }
    if (!emitted)
        m_lines.RowLine(row, 0, std::string_view(), cells, record);
}
