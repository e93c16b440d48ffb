// WorkbookLayout: how a table is laid out in a workbook, whatever writes
// it: the limits of a sheet, the names of its sheets, and whether the file
// needs the ZIP64 form.
//
// A sheet holds kMaxRows rows (the header row among them) and kMaxColumns
// columns. More rows continue on further sheets, each starting with the
// header row again: "name", "name (2)", "name (3)"... A table of more
// columns cannot be written as a workbook at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace WorkbookLayout {

constexpr uint64_t kMaxRows = 1048576;
constexpr uint32_t kMaxColumns = 16384;
// A sheet's limits; smaller ones let tests reach them.
struct Limits {
    uint64_t rows = kMaxRows;
    uint32_t columns = kMaxColumns;
};

// Characters (UTF-16 units) of a sheet's name.
constexpr size_t kMaxSheetName = 31;

// The name of sheet `number` (from 1) of a table named `base` (the input's
// name without folder and extensions): the characters Excel refuses in a
// sheet's name ([ ] : * ? / \ and control characters, an apostrophe at
// either end) replaced by '_', then cut so that it fits with " (n)" after
// it on the sheets from the second on (spaces before it dropped). An empty
// name is "Sheet"; Excel's
// own "History" becomes "History_".
std::string SheetName(std::string_view base, uint64_t number);

// Whether a workbook of `rows` rows of `columns` cells, whose CSV lines
// take `csvBytes`, may grow beyond the 4 GB the plain ZIP form holds (as
// the parts of the file are counted before compression). Reckoned from
// above: each cell's XML takes at most 80 bytes beyond its text, and
// text at most 7 times its bytes (an escaped control character).
bool NeedsZip64(uint64_t csvBytes, uint64_t rows, uint64_t columns);

}  // namespace WorkbookLayout
