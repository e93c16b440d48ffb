/*
 * The constructor tests each cell once and keeps only flags, from which GetAttr answers the grid
 * with one shared attribute, without going back to the table.
 */
#include "NumberAlignment.h"

#include "PreviewTable.h"

NumberAlignment::NumberAlignment(const PreviewTable& table) : m_right(new wxGridCellAttr)
{
    m_right->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    m_numbers.reserve(table.Rows().size());
    for (const std::vector<wxString>& row : table.Rows()) {
        std::vector<bool>& numbers = m_numbers.emplace_back();
        numbers.reserve(row.size());
        for (const wxString& cell : row)
            numbers.push_back(PreviewTable::IsNumber(cell));
    }
}

wxGridCellAttr* NumberAlignment::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const
{
    // An attribute set explicitly wins over the number alignment.
    if (wxGridCellAttr* attr = wxGridCellAttrProvider::GetAttr(row, col, kind))
        return attr;
    if ((kind != wxGridCellAttr::Any && kind != wxGridCellAttr::Cell) || !IsNumber(row, col))
        return nullptr;
    // The grid releases what it receives; without this the shared attribute would be freed while
    // m_right still holds it.
    m_right->IncRef();  // the caller's reference
    return m_right.get();
}

bool NumberAlignment::IsNumber(int row, int col) const
{
    // Rows may differ in length, so the column is checked against its own row: column 3 of a
    // three-cell row is no number.
    return row >= 0 && col >= 0 && size_t(row) < m_numbers.size() &&
           size_t(col) < m_numbers[row].size() && m_numbers[row][col];
}
