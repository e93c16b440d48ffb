#include "Flattener.h"

#include <algorithm>

#include <wx/log.h>

#include "ElementSource.h"
#include "Table.h"

Flattener::Flattener(FlatTable& flat, bool leads)
    : m_table(flat.table), m_lines(flat.lines), m_paths(flat.paths), m_leads(leads)
{
}

const std::vector<std::string>& Flattener::Columns() const
{
    return m_table.Headers();
}

Table::Appended Flattener::Join(Flattener& part, Array& array, uint64_t count, uint64_t numberedAfter,
                                bool reorder)
{
    if (array.column < 0)
        return Table::Appended::No;
    // The part's lines have the row's cells before the number empty.
    const std::string lead = array.column > 0 ? Lead(array) + ',' : std::string();
    // Its numbers are raised by what they fall short of ours (modulo 2^64).
    const Table::Appended appended =
        m_table.AppendPart(part.m_table, array.count - numberedAfter, lead, size_t(array.column), reorder);
    if (appended != Table::Appended::No)
        array.count += count;
    return appended;
}

uint64_t Flattener::Sequence(int path, Row& row, ElementSource& source, uint64_t numberedAfter)
{
    Extend(row);
    Array array = BeginArray(path, row);
    array.count = numberedAfter;
    // Elements read another way write their rows themselves: the row's
    // cells are in their lines, as after an element flattened here.
    for (uint64_t written = array.count; source.Next(array);)
        if (array.count != written) {
            written = array.count;
            m_rowWritten = true;
        }
    EndArray(array);
    return array.count - numberedAfter;
}

const std::string& Flattener::Lead(Array& array)
{
    if (!array.leadMade) {
        const size_t from = array.outer ? size_t(array.outer->column) : 0;
        m_lines.CellsText(*array.row, from, size_t(array.column), array.lead);
        array.leadMade = true;
    }
    return array.lead;
}

// Makes the leads of `array` and the arrays around it. The cells of an
// element's row before the array's column are those of the array's row:
// the element's own cells all lie in columns made after the array's, under
// its path, as long as every path has a column of its own. So a line of an
// element is the leads from the outermost array in, then the row's cells
// from the array's column on. False when the columns do not come in that
// order after all.
bool Flattener::MakeLeads(Array& array)
{
    if (m_paths.SharesColumns())
        return false;
    for (Array* a = &array; a; a = a->outer) {
        const int from = a->outer ? a->outer->column : 0;
        if (a->column < from || (a->outer && a->column == from))
            return false;
        Lead(*a);
    }
    return true;
}

// The leads of the lines of `array`'s elements, outermost first.
void Flattener::LineLeads(const Array& array)
{
    m_lineLeads.clear();
    for (const Array* a = &array; a; a = a->outer)
        m_lineLeads.push_back(a->lead);
    std::reverse(m_lineLeads.begin(), m_lineLeads.end());
}

void Flattener::EmitElement(Array& array, const Row& row)
{
    if (!m_leads || !MakeLeads(array)) {
        Emit(row);
        return;
    }
    LineLeads(array);
    m_lines.RowLine(row, size_t(array.column), m_lineLeads, m_table.Columns());
    ++m_leadLines;
}

// The elements [from, end) of an array of plain values whose first element
// made the columns (a table written as lines of arrays): each line is the
// leads, the element's number and its value, written straight from the
// values as EmitElement would write their rows. False, with nothing
// written, when the elements are not all plain values or their lines
// would hold other cells.
bool Flattener::PlainValues(Array& array, const JsonDocument& doc, uint32_t from, uint32_t end)
{
    // An array's elements are one node each only when all are plain.
    for (uint32_t i = from; i < end; ++i)
        if (doc.nodes[i].IsContainer() || doc.nodes[i].type == JsonType::Invalid)
            return false;
    if (from == end || !m_leads || array.column < 0 || !MakeLeads(array))
        return false;
    const size_t number = size_t(array.column);
    if (m_paths[m_paths.Elements(array.path)].column != array.column + 1)
        return false;
    const Row& row = *array.row;
    for (size_t c = number; c < row.size(); ++c)
        if (row[c].kind != Cell::Empty)
            return false;
    LineLeads(array);
    LineWriter::Pieces pieces{.values = 1, .numbers = 1, .cells = m_table.Columns()};
    for (const std::string_view lead : m_lineLeads)
        pieces.text += lead.size();
    for (uint32_t i = from; i < end; ++i) {
        pieces.input = doc.nodes[i].size;
        LineWriter::Line line = m_lines.Start(pieces);
        for (const std::string_view lead : m_lineLeads)
            line.Text(lead);
        if (number)
            line.Comma();
        line.Number(++array.count).Values(&doc.nodes[i], 1).Commas(pieces.cells - number - 2).End(pieces.cells);
    }
    m_leadLines += end - from;
    m_valueLines += end - from;
    return true;
}

void Flattener::SetCell(Row& row, int column, const Cell& cell)
{
    Extend(row);
    row[size_t(column)] = cell;
    m_rowWritten = false;
}

void Flattener::Emit(const Row& row)
{
    m_lines.RowLine(row, 0, std::string_view(), m_table.Columns());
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
        for (uint32_t child = node + 1; child < n.end; child = doc.Next(child)) {
            Element(array, doc, child);
            // The first element made the columns the others' lines need.
            if (child == node + 1 && PlainValues(array, doc, doc.Next(child), n.end))
                break;
        }
        EndArray(array);
        return;
    }
    case JsonType::Object:
        Extend(row);
        Object(doc, node, path, row);
        return;
    default:
        SetCell(row, m_paths.KeyColumn(path, m_table), LineWriter::ValueCell(n));
        return;
    }
}

Row& Flattener::ElementRow(Array& array)
{
    if (array.column < 0) {
        array.column = m_paths.KeyColumn(array.path, m_table);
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
    m_open.push_back(&array);
    LoadJSONRecursive(doc, node, m_paths.Elements(array.path), copy);
    m_open.pop_back();
    --m_depth;
    if (!m_rowWritten)
        EmitElement(array, copy);
    m_rowWritten = true;
}

void Flattener::EndArray(Array& array)
{
    Extend(*array.row);
}

void Flattener::Object(const JsonDocument& doc, uint32_t node, int path, Row& row)
{
    const JsonNode& n = doc.nodes[node];
    const size_t base = m_members.size();
    MemberOrder order = Order();
    const uint64_t object = order.Open();
    for (uint32_t key = node + 1; key < n.end; key = doc.Next(key + 1))
        order.Add(m_members, object, Member{m_paths.Member(path, doc.nodes[key].Text()), key + 1});
    MemberOrder::Visit(
        m_members, base, m_members.size(), [&](const Member& m) { return MemberOrder::Of(doc.nodes[m.value].type); },
        [&](const Member& m) { LoadJSONRecursive(doc, m.value, m.path, row); });
    m_members.resize(base);
}

void Flattener::Finish(Row& top)
{
    if (!m_rowWritten && !top.empty())
        Emit(top);
    m_rowWritten = true;
}
