#include "Flattener.h"

#include <algorithm>

#include <wx/log.h>

#include "Table.h"

Flattener::Flattener(Table& table, bool stripTags, bool leads, bool ownDigits)
    : m_table(table), m_lines(table.Rows(), stripTags, ownDigits), m_leads(leads)
{
}

const std::vector<std::string>& Flattener::Columns() const
{
    return m_table.Headers();
}

Table::Appended Flattener::Join(Flattener& part, Array& array, bool reorder)
{
    if (array.column < 0)
        return Table::Appended::No;
    // The part's lines have the row's cells before the number empty.
    const std::string lead = array.column > 0 ? Lead(array) + ',' : std::string();
    return m_table.AppendPart(part.m_table, array.count, lead, size_t(array.column), reorder);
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

void Flattener::EmitElement(Array& array, const Row& row)
{
    if (!m_leads || !MakeLeads(array)) {
        Emit(row);
        return;
    }
    m_lineLeads.clear();
    for (const Array* a = &array; a; a = a->outer)
        m_lineLeads.push_back(a->lead);
    std::reverse(m_lineLeads.begin(), m_lineLeads.end());
    m_lines.RowLine(row, size_t(array.column), m_lineLeads, m_table.Columns());
    ++m_leadLines;
}

void Flattener::Extend(Row& row)
{
    const size_t columns = m_table.Columns();
    if (row.size() < columns)
        row.resize(columns);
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
        for (uint32_t child = node + 1; child < n.end; child = doc.Next(child))
            Element(array, doc, child);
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
