/*
 * Columns are only ever added at the end, so an index from ColumnOf holds until the table is
 * cleared. AppendPart compares both header lists, adds the part's new names through ColumnOf, then
 * has the spool copy the lines or reorder their cells. Both ways of clearing drop the columns and
 * differ only in the spool's file.
 */
#include "Table.h"

#include <algorithm>

#include "LineRewriter.h"

Table::Table(size_t rowMemory) : m_rows(rowMemory) {}

void Table::Clear()
{
    ClearColumns();
    m_rows.Clear();
}

void Table::StartOver()
{
    ClearColumns();
    m_rows.StartOver();
}

void Table::ClearColumns()
{
    m_headers.clear();
    m_headerIndex.clear();
    m_maxColumns = 0;
}

int Table::ColumnOf(std::string_view name)
{
    auto it = m_headerIndex.find(std::string(name));
    if (it != m_headerIndex.end())
        return it->second;
    const int index = int(m_headers.size());
    m_headers.emplace_back(name);
    m_headerIndex.emplace(m_headers.back(), index);
    return index;
}

size_t Table::Rename(int index, std::string_view name)
{
    const std::string old = std::move(m_headers[size_t(index)]);
    m_headers[size_t(index)] = std::string(name);
    // Erased before the insert, so renaming to the same name keeps its entry.
    const size_t removed = m_headerIndex.erase(old);
    m_headerIndex[std::string(name)] = index;
    return removed;
}

Table::Appended Table::AppendPart(Table& part, uint64_t numberOffset, std::string_view prefix, size_t skip,
                                  bool reorder)
{
    const size_t common = std::min(m_headers.size(), part.m_headers.size());
    const size_t same = size_t(
        std::mismatch(m_headers.begin(), m_headers.begin() + long(common), part.m_headers.begin()).first -
        m_headers.begin());
    if (same == common) {
        // Asked before ColumnOf adds anything, so No changes nothing.
        if (!m_rows.CanAppend(part.m_rows, skip))
            return Appended::No;
        for (size_t i = common; i < part.m_headers.size(); ++i)
            ColumnOf(part.m_headers[i]);
        m_rows.Append(part.m_rows, numberOffset, prefix, skip, uint32_t(m_headers.size()));
        return Appended::InOrder;
    }
    // The number's cell, at index `skip`, must be among those kept in place.
    if (!reorder || same <= skip || !m_rows.CanAppend(part.m_rows, skip))
        return Appended::No;
    CellOrder order;
    order.kept = same;
    std::vector<int> ours;
    for (size_t i = same; i < part.m_headers.size(); ++i)
        ours.push_back(ColumnOf(part.m_headers[i]));
    // Sized after ColumnOf may have added columns. Ours a,b,c and the part's a,c,d give `same` 1,
    // `ours` {2,3} and `from` {kNoCell,1,2}: b stays empty.
    order.from.assign(m_headers.size() - same, CellOrder::kNoCell);
    for (size_t i = same; i < part.m_headers.size(); ++i)
        order.from[size_t(ours[i - same]) - same] = uint32_t(i);
    m_rows.AppendReordered(part.m_rows, numberOffset, order, uint32_t(m_headers.size()), prefix, skip);
    return Appended::Reordered;
}
