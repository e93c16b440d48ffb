// SheetXml: the XML of a sheet's rows, formed straight from the table's
// cells as WorkbookCell types them, in the form libxlsxwriter's
// constant-memory mode gives them: each row that holds a cell as <row>,
// its cells with their references, text inline (escaped for XML, control
// characters as Excel's escapes "_xHHHH_"), the header's cells in the
// bold style.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "WorkbookCell.h"

class SheetXml {
public:
    explicit SheetXml(uint32_t columns);

    // Starts row `number` (from 1); its <row> is written with its first cell.
    void StartRow(uint64_t number);
    // Appends the cell of `column` in the row started: `cell` as typed
    // from `csv`. Empty cells leave no trace.
    void Cell(std::string& xml, uint32_t column, const WorkbookCell& cell, std::string_view csv, bool bold);
    void EndRow(std::string& xml);

private:
    void Reference(std::string& xml, uint32_t column, bool bold);

    std::vector<std::string> m_columns;  // the start of a cell of each: <c r="A, <c r="B...
    std::string m_row;                   // the row's number
    std::string m_rowStart;              // <row r="2">
    std::string m_plainEnd;              // the end of a cell's reference: 2"
    std::string m_boldEnd;               // the same with the bold style: 2" s="1"
    bool m_open = false;
};
