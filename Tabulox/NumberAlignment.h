// The cell attributes of the preview's grid: cells that hold numbers are
// aligned right, as a spreadsheet shows them; text stays left. Decided once
// for the rows shown and handed out on demand, so a table of many columns
// costs no attribute per cell.
#pragma once

#include <vector>

#include <wx/grid.h>

class PreviewTable;

class NumberAlignment : public wxGridCellAttrProvider {
public:
    explicit NumberAlignment(const PreviewTable& table);

    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const override;

    bool IsNumber(int row, int col) const;

private:
    std::vector<std::vector<bool>> m_numbers;  // by row, then column
    wxGridCellAttrPtr m_right;
};
