// WorkbookWriter: writes a table as an Excel workbook (Office Open XML),
// through libxlsxwriter in its constant-memory mode: each row leaves
// memory when the next starts, so memory stays flat whatever the size.
// The library is loaded when a workbook is begun (SharedLibrary).
//
// The table comes as its header names and its lines' cells in CSV text
// (LineCells); each cell is typed by WorkbookCell and the sheets are laid
// out by WorkbookLayout: on each sheet the header row, bold, frozen and
// with an autofilter over the sheet's rows, the columns as wide as
// ColumnWidths makes them from the header and the first rows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ColumnWidths.h"
#include "WorkbookLayout.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class WorkbookWriter {
public:
    using Limits = WorkbookLayout::Limits;

    enum class Status { Ok, TooManyColumns, NoMemory, Failed };

    // The workbook goes to `path` when finished; its sheets are named after
    // `sheetBase`. Temporary files go to `tempFolder`.
    WorkbookWriter(std::string path, std::string sheetBase, std::string tempFolder, Limits limits = {});
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Whether a table `columns` wide fits a sheet.
    bool Fits(uint32_t columns) const { return columns <= m_limits.columns; }

    // Starts the workbook and its first sheet with the header row: `names`,
    // then empty cells up to `columns`. TooManyColumns when the table does
    // not fit a sheet; nothing is made then.
    Status Begin(const std::vector<std::string>& names, uint32_t columns, bool zip64);
    // One line's cells, in CSV text; on a new sheet when this one is full.
    bool Row(std::span<const std::string_view> cells);
    // Writes the file. Ok, or why not (also what went wrong in Row).
    Status Finish();

    uint64_t Sheets() const { return m_sheets; }
    uint64_t CutCells() const { return m_cutCells; }
    // libxlsxwriter's words for its last failure.
    const std::string& Error() const { return m_error; }

private:
    struct Xlsx;  // libxlsxwriter's functions

    bool NewSheet();
    void CloseSheet();
    bool Cell(uint32_t column, std::string_view csv, bool header);
    bool Check(int error);
    bool WriteFailed(int error);

    std::string m_path;
    std::string m_sheetBase;
    std::string m_tempFolder;
    Limits m_limits;
    std::unique_ptr<Xlsx> m_xlsx;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    std::vector<std::string> m_header;
    uint32_t m_columns = 0;
    ColumnWidths m_widths{0};
    uint64_t m_sheets = 0;
    uint64_t m_row = 0;      // on the current sheet: the next row to write
    uint64_t m_measured = 0; // data rows measured for the widths
    uint64_t m_cutCells = 0;
    Status m_status = Status::Ok;
    std::string m_error;
    std::string m_scratch;  // a cell's text when WorkbookCell changed it
    std::string m_cString;  // a text as libxlsxwriter takes it
};
