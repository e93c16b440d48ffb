// WorkbookParts: the XML of a workbook's parts other than its sheets' rows,
// as FastWorkbookWriter writes them: each is exactly what libxlsxwriter
// (WorkbookWriter) writes for the same table, so that Excel is given what
// it already takes from the reference writer.
//
// A sheet's part is its head (the range in use, the frozen header row,
// the columns' widths), its rows (SheetXml) and its tail (the autofilter
// over the sheet, the page margins).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ColumnWidths.h"

namespace WorkbookParts {

// One sheet of the workbook: its name, and its rows and columns (the
// header row among the rows).
struct Sheet {
    std::string name;
    uint64_t rows = 0;
    uint32_t columns = 0;
};

std::string ContentTypes(size_t sheets);
std::string RootRelationships();
std::string WorkbookRelationships(size_t sheets);
std::string Workbook(const std::vector<Sheet>& sheets);
std::string Styles();
std::string Theme();
std::string App(const std::vector<Sheet>& sheets);
// `created`: seconds since 1970, in UTC.
std::string Core(int64_t created);

std::string SheetHead(const Sheet& sheet, bool first, const ColumnWidths& widths);
std::string SheetTail(const Sheet& sheet);

// "A", "B", ... "Z", "AA"... for column 0, 1...
std::string ColumnName(uint32_t column);
// The range "A1:C3" (or "A1" of one cell) from the first cell to `rows`
// and `columns`; with '$' before each part when `absolute`.
std::string Range(uint64_t rows, uint32_t columns, bool absolute = false);
// The text escaped for an XML element's text; `attribute`: also '"'.
std::string Escaped(std::string_view text, bool attribute = false);

}  // namespace WorkbookParts
