#include "Flattener.h"

#include <algorithm>
#include <cstring>

#include <wx/log.h>

#include "CSVStore.h"
#include "CellText.h"
#include "CopyBytes.h"
#include "JsonReader.h"
#include "RecordReader.h"
#include "NumberText.h"
#include "RowSpool.h"

namespace {
constexpr size_t kIndexedChildren = 16;
// Rows of records needing at most this much room get it without counting.
constexpr size_t kRecordRoom = 16 << 10;

Cell ScalarCell(const JsonNode& n)
{
    Cell c;
    switch (n.type) {
    case JsonType::Null:
        c.kind = Cell::Literal;
        c.text = "null";
        c.size = 4;
        break;
    case JsonType::Bool:
        c.kind = Cell::Literal;
        c.text = (n.flags & JsonNode::kTrue) ? "true" : "false";
        c.size = (n.flags & JsonNode::kTrue) ? 4 : 5;
        break;
    case JsonType::Number:
        c.kind = (n.flags & JsonNode::kVerbatim) ? Cell::Literal
                 : (n.flags & JsonNode::kInteger) ? Cell::Integer
                                                  : Cell::Double;
        c.text = n.text;
        c.size = n.size;
        break;
    default:
        c.kind = (n.flags & JsonNode::kQuoteReady) ? Cell::ReadyString : Cell::String;
        c.text = n.text;
        c.size = n.size;
        break;
    }
    return c;
}

// An element number's text.
char* WriteIndex(char* out, uint64_t index)
{
    if (index < 10) {  // most elements of a record's arrays
        *out = char('0' + index);
        return out + 1;
    }
    char buf[20];
    char* p = buf + sizeof buf;
    do {
        *--p = char('0' + index % 10);
        index /= 10;
    } while (index);
    return CopyBytes(out, p, size_t(buf + sizeof buf - p));
}
}  // namespace

Flattener::Flattener(CSVStore& store, RowSpool& spool, bool stripTags)
    : m_store(store), m_spool(spool), m_stripTags(stripTags)
{
    m_paths.emplace_back();  // the top level: empty path
}

Flattener::Flattener(CSVStore& store, bool stripTags) : Flattener(store, *store.m_rows, stripTags) {}

Flattener::~Flattener() = default;

bool Flattener::Join(Flattener& part, const Array& array)
{
    if (array.column < 0)
        return false;
    // The part's lines have the row's cells before the number empty.
    return m_store.AppendPart(part.m_store, array.count, LeadingCells(array), size_t(array.column));
}

const std::vector<std::string>& Flattener::Columns() const
{
    return m_store.Headers();
}

int Flattener::KeyColumn(int path)
{
    PathNode& p = m_paths[size_t(path)];
    if (p.column < 0)
        p.column = m_store.ColumnOf(p.path.empty() ? std::string_view("/") : std::string_view(p.path));
    return p.column;
}

int Flattener::ElementPath(int path)
{
    PathNode& p = m_paths[size_t(path)];
    if (p.elements < 0) {
        PathNode e;
        e.path = (p.path.empty() ? std::string("/") : p.path) + "[]";
        p.elements = int(m_paths.size());
        m_paths.push_back(std::move(e));
    }
    return p.elements;
}

namespace {
inline bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

int Flattener::MemberPath(int parent, std::string_view name)
{
    PathNode& p = m_paths[size_t(parent)];
    std::vector<Child>& children = p.children;
    // Records repeat their member order: the child after the last one found
    // is the likely one.
    if (p.hint < children.size() && SameName(children[p.hint].name, name))
        return children[p.hint++].id;
    if (p.index) {
        auto it = p.index->find(name);
        if (it != p.index->end()) {
            p.hint = it->second + 1;
            return children[it->second].id;
        }
    } else {
        for (size_t i = 0; i < children.size(); ++i) {
            if (SameName(children[i].name, name)) {
                p.hint = uint32_t(i + 1);
                return children[i].id;
            }
        }
    }
    PathNode child;
    child.name = name;
    child.path = p.path.empty() ? std::string(name) : p.path + "/" + std::string(name);
    const int id = int(m_paths.size());
    m_paths.push_back(std::move(child));
    const std::string_view stored = m_paths.back().name;  // stable: a deque never moves its nodes
    children.push_back({stored, id});
    p.hint = uint32_t(children.size());
    if (children.size() > kIndexedChildren) {
        if (!p.index) {
            p.index = std::make_unique<std::unordered_map<std::string_view, uint32_t>>();
            for (uint32_t i = 0; i < children.size(); ++i)
                p.index->emplace(children[i].name, i);
        } else {
            p.index->emplace(stored, uint32_t(children.size() - 1));
        }
    }
    return id;
}

void Flattener::Extend(Row& row)
{
    const size_t columns = m_store.m_headers.size();
    if (row.size() < columns)
        row.resize(columns);
}

void Flattener::SetCell(Row& row, int column, const Cell& cell)
{
    Extend(row);
    row[size_t(column)] = cell;
    m_rowWritten = false;
}

void Flattener::LoadJSONRecursive(const JsonDocument& doc, uint32_t node, int path, Row& row)
{
    const JsonNode& n = doc.nodes[node];
    switch (n.type) {
    case JsonType::Invalid:
        wxLogError("Invalid JSON Type\n");
        return;
    case JsonType::Array: {
        Extend(row);
        Array array = BeginArray(path, row);
        for (uint32_t child = node + 1; child < n.end; child = doc.Next(child))
            Element(array, doc, child);
        EndArray(array);
        return;
    }
    case JsonType::Object:
        Extend(row);
        Object(doc, node, path, row);
        return;
    default: {
        const int column = KeyColumn(path);
        SetCell(row, column, ScalarCell(n));
        return;
    }
    }
}

// The row of the next element of `array`: the array's row and the
// element's number.
Row& Flattener::ElementRow(Array& array)
{
    if (array.column < 0) {
        array.column = KeyColumn(array.path);
        Extend(*array.row);
    }
    if (m_rowPool.size() <= m_depth)
        m_rowPool.emplace_back();
    Row& copy = m_rowPool[m_depth];
    copy.assign(array.row->begin(), array.row->end());
    Cell number;
    number.kind = Cell::Index;
    number.index = ++array.count;
    copy[size_t(array.column)] = number;
    return copy;
}

void Flattener::Element(Array& array, const JsonDocument& doc, uint32_t node)
{
    Row& copy = ElementRow(array);
    m_rowWritten = false;
    ++m_depth;
    LoadJSONRecursive(doc, node, ElementPath(array.path), copy);
    --m_depth;
    if (!m_rowWritten)
        Emit(copy);
    m_rowWritten = true;
}

bool Flattener::Record(Array& array, JsonReader& reader)
{
    const char* start = reader.Cursor();
    if (m_shape.Empty() || array.path != m_shapePath || m_depth ||
        !RecordReader::Read(reader, m_shape, m_recordValues, m_recordStrings))
        return false;
    // Every cell of the record's rows is made of its text: a string at most
    // doubles (quotes) and gains two, a number takes at most 32 bytes more,
    // an element number 20. A bound that is small is taken as the room a
    // row needs instead of adding up its cells.
    const size_t bound = 2 * size_t(reader.Cursor() - start) + 34 * m_store.m_headers.size() + 2;
    const size_t room = bound <= kRecordRoom ? bound : 0;
    const JsonNode* values = m_recordValues.data();
    Extend(*array.row);  // then each record's row is a copy of full width
    if (m_shape.flat && room && (array.path == kRootPath || array.row == m_prefixRow)) {
        EmitFlat(array, values, room);
        m_rowWritten = true;
        m_recordStrings.Clear();
        return true;
    }
    if (m_shape.denseRecord && array.path == kRootPath && room) {
        EmitRecord(array, values, room);
        m_rowWritten = true;
        m_recordStrings.Clear();
        return true;
    }
    Row& row = ElementRow(array);
    m_recordArrays.clear();
    size_t at = 0;
    for (const int cell : m_shape.cells) {
        if (cell >= 0) {
            row[size_t(cell)] = ScalarCell(values[at++]);
            continue;
        }
        m_recordArrays.push_back(at);
        at += 1 + size_t(values[at].size) * m_shape.members[size_t(~cell)].values;
    }
    // As flattening does: every array element gets a row holding all plain
    // values of the record; without any, the record is a row of its own.
    if (m_rowPool.size() < 2)
        m_rowPool.emplace_back();
    // The cells before the arrays' columns are the same in all their rows:
    // their text is made once.
    const size_t shared = std::min(size_t(m_shape.sharedCells), row.size());
    bool emitted = false;
    size_t next = 0;
    for (const int cell : m_shape.cells) {
        if (cell >= 0)
            continue;
        const RecordShape::Member& m = m_shape.members[size_t(~cell)];
        at = m_recordArrays[next++];
        const uint32_t elements = values[at++].size;
        if (m_shape.denseArray && array.path == kRootPath && room && shared == size_t(m.column)) {
            if (elements && !emitted)
                CellsText(row, shared, m_sharedText);
            for (uint32_t e = 1; e <= elements; ++e, at += m.cells.size())
                EmitElement(e, m_sharedText, values + at, m.cells.size(), room + m_sharedText.size());
            emitted = emitted || elements;
            continue;
        }
        // Every element sets the same cells: one copy of the row serves all.
        Row& copy = m_rowPool[1];
        if (elements)
            copy.assign(row.begin(), row.end());
        for (uint32_t e = 1; e <= elements; ++e) {
            copy[size_t(m.column)].kind = Cell::Index;
            copy[size_t(m.column)].index = e;
            for (const int column : m.cells)
                copy[size_t(column)] = ScalarCell(values[at++]);
            if (!emitted)
                CellsText(row, shared, m_sharedText);
            Emit(copy, shared, m_sharedText, room ? room + m_sharedText.size() : 0);
            emitted = true;
        }
    }
    if (!emitted)
        Emit(row, 0, {}, room);
    m_rowWritten = true;
    m_recordStrings.Clear();
    return true;
}

// WriteCell(out, ScalarCell(value)), with the common kinds of value tested
// first and written inline. `strip` is m_stripTags, which a write through
// `out` could change as far as the compiler knows: read once by the caller.
[[gnu::always_inline]] inline char* Flattener::WriteValue(char* out, const JsonNode& value, bool strip)
{
    if (value.type == JsonType::String && (value.flags & JsonNode::kQuoteReady) && !strip) {
        *out++ = '"';
        out = CopyBytes(out, value.text, value.size);
        *out++ = '"';
        return out;
    }
    if (value.type == JsonType::Number && (value.flags & JsonNode::kVerbatim))
        return CopyBytes(out, value.text, value.size);
    if (value.type == JsonType::Bool)
        return (value.flags & JsonNode::kTrue) ? CopyBytes(out, "true", 4) : CopyBytes(out, "false", 5);
    if (value.type == JsonType::Null)
        return CopyBytes(out, "null", 4);
    return WriteCell(out, ScalarCell(value));
}

// The cells of `count` values, each after a separator.
[[gnu::always_inline]] inline char* Flattener::WriteValues(char* out, const JsonNode* values, size_t count)
{
    const bool strip = m_stripTags;
    for (const JsonNode* end = values + count; values < end; ++values) {
        *out++ = ',';
        out = WriteValue(out, *values, strip);
    }
    return out;
}

// The line of a record whose values are plain and come in the order of
// their columns, of the top-level sequence (whose own row has no cells) or
// of the sequence whose row's cells lead every line as m_linePrefix:
// written straight from the values, as Emit would write its row.
void Flattener::EmitFlat(Array& array, const JsonNode* values, size_t room)
{
    const size_t cells = m_store.m_headers.size();
    const std::vector<int>& columns = m_shape.cells;
    const std::string_view number = m_numbers.Text(++array.count);
    const bool prefixed = array.row == m_prefixRow;
    char* out = m_spool.Reserve(room + (prefixed ? m_linePrefix.size() : 0));
    size_t c = 0;
    if (prefixed || (array.column == 0 && !columns.empty() && size_t(columns.back()) == columns.size())) {
        // The values fill the columns right after the number, one each.
        if (prefixed)
            out = CopyBytes(out, m_linePrefix.data(), m_linePrefix.size());
        out = CopyBytes(out, number.data(), number.size());
        out = WriteValues(out, values, columns.size());
        c = size_t(array.column) + columns.size() + 1;
    }
    for (size_t next = 0; c < cells; ++c) {
        if (c)
            *out++ = ',';
        if (c == size_t(array.column))
            out = CopyBytes(out, number.data(), number.size());
        else if (next < columns.size() && size_t(columns[next]) == c)
            out = WriteValue(out, values[next++], m_stripTags);
    }
    *out++ = '\n';
    m_spool.EndRow(out, uint32_t(cells));
}

// The lines of a record of the top-level sequence laid out as
// RecordShape::denseRecord describes: the text of the cells its lines share
// (its number and plain values) is written once, straight from the values,
// then one line for each element of its array, or the record's own line
// when the array is empty. As Record would write them through rows.
void Flattener::EmitRecord(Array& array, const JsonNode* values, size_t room)
{
    const size_t plain = m_shape.cells.size() - 1;
    const RecordShape::Member& m = m_shape.members[size_t(~m_shape.cells.back())];
    // The text grows to the largest room needed and stays: no filling each time.
    if (m_sharedText.size() < room)
        m_sharedText.resize(room);
    char* const start = m_sharedText.data();
    const std::string_view number = m_numbers.Text(++array.count);
    char* out = CopyBytes(start, number.data(), number.size());
    out = WriteValues(out, values, plain);
    const std::string_view shared(start, size_t(out - start));
    const uint32_t elements = values[plain].size;
    const JsonNode* element = values + plain + 1;
    for (uint32_t e = 1; e <= elements; ++e, element += m.cells.size())
        EmitElement(e, shared, element, m.cells.size(), room + shared.size());
    if (elements)
        return;
    const size_t cells = m_store.m_headers.size();
    char* line = m_spool.Reserve(room);
    std::memcpy(line, shared.data(), shared.size());
    line += shared.size();
    for (size_t c = plain + 1; c < cells; ++c)
        *line++ = ',';
    *line++ = '\n';
    m_spool.EndRow(line, uint32_t(cells));
}

// The line of element `index` of a record's one array whose values fill
// the columns right after its number, which follows the record's shared
// cells (their text in `shared`): written straight from the values, as Emit
// would write its row.
void Flattener::EmitElement(uint64_t index, std::string_view shared, const JsonNode* values, size_t count,
                            size_t room)
{
    const size_t cells = m_store.m_headers.size();
    char* out = m_spool.Reserve(room);
    std::memcpy(out, shared.data(), shared.size());
    out += shared.size();
    *out++ = ',';
    out = WriteIndex(out, index);
    out = WriteValues(out, values, count);
    for (size_t c = m_shape.sharedCells + 1 + count; c < cells; ++c)
        *out++ = ',';
    *out++ = '\n';
    m_spool.EndRow(out, uint32_t(cells));
}

// Lists the columns of the plain values of members [first, first + count)
// in the order the reader gives them.
void Flattener::ListShapeCells(uint32_t first, uint32_t count, std::vector<int>& cells)
{
    for (uint32_t i = first; i < first + count; ++i) {
        RecordShape::Member& m = m_shape.members[i];
        switch (m.kind) {
        case RecordShape::Member::Scalar:
            cells.push_back(m.column);
            break;
        case RecordShape::Member::Object:
            ListShapeCells(m.first, m.count, cells);
            break;
        case RecordShape::Member::Array:
            cells.push_back(~int(i));
            m.cells.clear();
            ListShapeCells(m.first, m.count, m.cells);
            break;
        }
    }
}

void Flattener::LearnShape(const Array& array, const JsonDocument& doc, uint32_t node)
{
    m_shape.Clear();
    m_prefixRow = nullptr;
    if (m_depth || doc.nodes[node].type != JsonType::Object)
        return;
    // Tags are stripped from the decoded text, which is quoted after.
    m_shape.decode = m_stripTags ? nullptr : &CellText::DecodeInQuotes;
    m_shapeVisit = ++m_visit;
    uint32_t values = 0;
    if (LearnMembers(doc, node, ElementPath(array.path), true, 0, values) < 0 || m_shape.members.empty()) {
        m_shape.Clear();
        return;
    }
    m_shape.rootCount = doc.nodes[node].size;
    m_shape.scalarsOnly = std::all_of(m_shape.members.begin(), m_shape.members.begin() + m_shape.rootCount,
                                [](const RecordShape::Member& m) { return m.kind == RecordShape::Member::Scalar; });
    m_shapePath = array.path;
    ListShapeCells(0, m_shape.rootCount, m_shape.cells);
    m_shape.flat = array.column >= 0;
    for (size_t i = 0; i < m_shape.cells.size(); ++i) {
        const int cell = m_shape.cells[i];
        if (cell < 0 || cell == array.column || (i && cell <= m_shape.cells[i - 1]))
            m_shape.flat = false;
    }
    m_shape.sharedCells = UINT32_MAX;
    int arrays = 0;
    for (const int cell : m_shape.cells) {
        if (cell >= 0)
            continue;
        ++arrays;
        const RecordShape::Member& m = m_shape.members[size_t(~cell)];
        m_shape.sharedCells = std::min(m_shape.sharedCells, uint32_t(m.column));
        for (const int column : m.cells)
            m_shape.sharedCells = std::min(m_shape.sharedCells, uint32_t(column));
    }
    // One array, its number right after the record's plain values and its
    // elements' values in the columns after that, one each.
    m_shape.denseArray = arrays == 1 && m_shape.sharedCells >= 1;
    for (const int cell : m_shape.cells) {
        if (cell >= 0) {
            m_shape.denseArray = m_shape.denseArray && uint32_t(cell) < m_shape.sharedCells;
            continue;
        }
        const RecordShape::Member& m = m_shape.members[size_t(~cell)];
        m_shape.denseArray = m_shape.denseArray && uint32_t(m.column) == m_shape.sharedCells;
        for (size_t i = 0; i < m.cells.size(); ++i)
            m_shape.denseArray = m_shape.denseArray && m.cells[i] == m.column + 1 + int(i);
    }
    const std::vector<int>& cells = m_shape.cells;
    if (m_shape.flat && array.path != kRootPath)
        LearnLinePrefix(array);
    m_shape.denseRecord = m_shape.denseArray && array.column == 0 && cells.back() < 0 &&
                          m_shape.sharedCells == cells.size();
    for (size_t i = 0; i + 1 < cells.size(); ++i)
        m_shape.denseRecord = m_shape.denseRecord && cells[i] == int(i) + 1;
}

// A flat record in a sequence inside an object (a large object's big
// array): when its values fill the columns right after the number and the
// sequence's row has cells only before it, those cells lead every line,
// the same text each time.
void Flattener::LearnLinePrefix(const Array& array)
{
    const std::vector<int>& cells = m_shape.cells;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] != array.column + 1 + int(i))
            return;
    const Row& row = *array.row;
    for (size_t c = size_t(array.column); c < row.size(); ++c)
        if (row[c].kind != Cell::Empty)
            return;
    m_linePrefix = LeadingCells(array);
    m_prefixRow = array.row;
}

// The text of the cells of `array`'s row before its number, each with the
// separator after it: the start of each element's line.
std::string Flattener::LeadingCells(const Array& array)
{
    std::string text;
    if (array.column > 0) {
        CellsText(*array.row, size_t(array.column), text);
        text += ',';
    }
    return text;
}

// Adds the members of the object at `node` to the shape, at consecutive
// places; returns the first, or -1 when the object is no record. `values`
// grows by its plain values.
int64_t Flattener::LearnMembers(const JsonDocument& doc, uint32_t node, int path, bool arrays, int depth,
                                uint32_t& values)
{
    constexpr int kMaxShapeDepth = 8;
    const JsonNode& object = doc.nodes[node];
    if (depth > kMaxShapeDepth)
        return -1;
    const size_t first = m_shape.members.size();
    m_shape.members.resize(first + object.size);
    size_t i = first;
    for (uint32_t key = node + 1; key < object.end; key = doc.Next(key + 1), ++i) {
        const JsonNode& name = doc.nodes[key];
        const JsonNode& value = doc.nodes[key + 1];
        const int child = MemberPath(path, name.Text());
        PathNode& p = m_paths[size_t(child)];
        // Only names that read as they are written, and no name twice.
        if (!(name.flags & JsonNode::kQuoteReady) || p.stamp == m_shapeVisit || value.type == JsonType::Invalid)
            return -1;
        p.stamp = m_shapeVisit;
        RecordShape::Member m;
        m.name = std::string(name.Text());
        m.quoted = '"' + m.name + '"';
        m.SetCompact((i > first ? "," : "") + m.quoted + ':');
        if (value.type == JsonType::Object) {
            m.kind = RecordShape::Member::Object;
            m.count = value.size;
            const int64_t sub = LearnMembers(doc, key + 1, child, false, depth + 1, m.values);
            if (sub < 0)
                return -1;
            m.first = uint32_t(sub);
            values += m.values;
        } else if (value.type == JsonType::Array) {
            // Learnt from the first element; the others are checked as read.
            const uint32_t element = key + 2;
            if (!arrays || value.size == 0 || doc.nodes[element].type != JsonType::Object || p.column < 0)
                return -1;
            m.kind = RecordShape::Member::Array;
            m.column = p.column;
            m.count = doc.nodes[element].size;
            const int64_t sub = LearnMembers(doc, element, ElementPath(child), false, depth + 1, m.values);
            if (sub < 0)
                return -1;
            m.first = uint32_t(sub);
        } else {
            if (p.column < 0)
                return -1;
            m.column = p.column;
            ++values;
        }
        m_shape.members[i] = std::move(m);
    }
    return int64_t(first);
}

void Flattener::EndArray(Array& array)
{
    Extend(*array.row);
}

void Flattener::Object(const JsonDocument& doc, uint32_t node, int path, Row& row)
{
    const JsonNode& n = doc.nodes[node];
    const size_t base = m_members.size();
    const uint64_t visit = ++m_visit;
    // A repeated member name: the last value wins, at the place of the first.
    for (uint32_t key = node + 1; key < n.end; key = doc.Next(key + 1)) {
        const int child = MemberPath(path, doc.nodes[key].Text());
        PathNode& c = m_paths[size_t(child)];
        if (c.stamp == visit) {
            m_members[c.slot].value = key + 1;
        } else {
            c.stamp = visit;
            c.slot = m_members.size();
            m_members.push_back({child, key + 1});
        }
    }
    const size_t end = m_members.size();
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = base; i < end; ++i) {
            const Member m = m_members[i];
            const JsonType type = doc.nodes[m.value].type;
            const int kind = type == JsonType::Object ? 1 : type == JsonType::Array ? 2 : 0;
            if (kind == pass)
                LoadJSONRecursive(doc, m.value, m.path, row);
        }
    }
    m_members.resize(base);
}

// Room the text of `cell` may take in the CSV.
size_t Flattener::MaxLength(const Cell& cell) const
{
    switch (cell.kind) {
    case Cell::Empty:
        return 0;
    case Cell::Literal:
        return cell.size;
    case Cell::Integer:
    case Cell::Double:
        return NumberText::MaxLength(cell.size);
    case Cell::ReadyString:
        if (!m_stripTags)
            return cell.size + 2;
        [[fallthrough]];
    case Cell::String:
        return 2 * size_t(cell.size) + 2;
    case Cell::Index:
        return 20;
    }
    return 0;
}

char* Flattener::WriteCell(char* out, const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Empty:
        return out;
    case Cell::Literal:
        return CopyBytes(out, cell.text, cell.size);
    case Cell::Integer:
    case Cell::Double:
        return NumberText::Write(out, std::string_view(cell.text, cell.size), cell.kind == Cell::Integer);
    case Cell::ReadyString:
        if (!m_stripTags) {
            *out++ = '"';
            out = CopyBytes(out, cell.text, cell.size);
            *out++ = '"';
            return out;
        }
        [[fallthrough]];
    case Cell::String: {
        const std::string_view text(cell.text, cell.size);
        if (m_stripTags)
            return CellText::Quote(CellText::StripTags(text), out);
        return CellText::Quote(text, out);
    }
    case Cell::Index:
        return WriteIndex(out, cell.index);
    }
    return out;
}

void Flattener::Emit(const Row& row, size_t from, std::string_view prefix, size_t room)
{
    const size_t columns = m_store.m_headers.size();
    const size_t written = row.empty() ? 1 : row.size();
    const size_t cells = std::max(columns, written);
    if (!room) {
        room = cells + 1 + prefix.size();  // separators and the line end
        for (size_t i = from; i < row.size(); ++i)
            room += MaxLength(row[i]);
    }
    char* out = m_spool.Reserve(room);
    if (!prefix.empty())
        out = static_cast<char*>(std::memcpy(out, prefix.data(), prefix.size())) + prefix.size();
    out = WriteCells(out, row, from, row.size());
    for (size_t i = written; i < cells; ++i)
        *out++ = ',';
    *out++ = '\n';
    m_spool.EndRow(out, uint32_t(cells));
}

// Cells [from, to) of `row`, each after a separator but the very first.
char* Flattener::WriteCells(char* out, const Row& row, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (i)
            *out++ = ',';
        out = WriteCell(out, row[i]);
    }
    return out;
}

// The text of the first `count` cells of `row`, as a line starts with them.
void Flattener::CellsText(const Row& row, size_t count, std::string& text)
{
    size_t room = count;
    for (size_t i = 0; i < count; ++i)
        room += MaxLength(row[i]);
    text.resize(room);
    text.resize(size_t(WriteCells(text.data(), row, 0, count) - text.data()));
}

void Flattener::Finish(Row& top)
{
    if (!m_rowWritten && !top.empty())
        Emit(top);
    m_rowWritten = true;
}
