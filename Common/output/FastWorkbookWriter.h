// FastWorkbookWriter: writes a table as an Excel workbook as WorkbookWriter
// does, cell for cell the same workbook, many times faster: the sheets'
// XML is formed straight from the table's cells (SheetXml), compressed in
// pieces on several threads (DeflatePieces) and put in the zip file as it
// comes (ZipArchive); every other part is the XML libxlsxwriter writes
// for the same table (WorkbookParts). WorkbookWriter stays the reference:
// EngineOptions::fastWorkbook chooses between them.
//
// The sheets' ranges head their XML, before the rows: they are reckoned
// from the table's size, given beforehand. A range runs from the first
// cell written to the end of the autofilter over the sheet, so it starts
// at A1 when the first column is named: the writer takes only such tables
// (Takes), nearly all of them; the rest are left to WorkbookWriter. The
// columns' widths head the XML too: the first sheet's rows, compressed,
// wait in memory until those that are measured have come.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ColumnWidths.h"
#include "SheetXml.h"
#include "WorkbookLayout.h"
#include "WorkbookParts.h"
#include "WorkbookWriter.h"
#include "ZipArchive.h"

class DeflatePieces;

class FastWorkbookWriter {
public:
    using Limits = WorkbookLayout::Limits;
    using Status = WorkbookWriter::Status;

    // The workbook goes to `path`; its sheets are named after `sheetBase`;
    // `threads` compress (0: one per core).
    FastWorkbookWriter(std::string path, std::string sheetBase, unsigned threads, Limits limits = {});
    ~FastWorkbookWriter();
    FastWorkbookWriter(const FastWorkbookWriter&) = delete;
    FastWorkbookWriter& operator=(const FastWorkbookWriter&) = delete;

    // Whether it writes a table of these header names and columns: one
    // whose first column is named.
    static bool Takes(const std::vector<std::string>& names, uint32_t columns);

    // Starts the workbook of a table of `rows` lines (the header aside) and
    // its first sheet with the header row: `names`, then empty cells up to
    // `columns`. TooManyColumns when the table does not fit a sheet.
    Status Begin(const std::vector<std::string>& names, uint32_t columns, uint64_t rows, bool zip64);
    // One line's cells, in CSV text; on a new sheet when this one is full.
    bool Row(std::span<const std::string_view> cells);
    // Writes the rest of the file. Ok, or why not (also what went wrong in Row).
    Status Finish();

    uint64_t Sheets() const { return m_sheets.size(); }
    uint64_t CutCells() const { return m_cutCells; }
    const std::string& Error() const { return m_error; }

private:
    bool NewSheet();
    bool CloseSheet();
    bool WriteHead();
    bool Fail(const std::string& why);
    bool WriteFailed();
    void Cell(uint32_t column, std::string_view csv, bool header);

    std::string m_path;
    std::string m_sheetBase;
    unsigned m_threads;
    Limits m_limits;
    ZipArchive m_zip;
    std::unique_ptr<DeflatePieces> m_deflate;
    std::unique_ptr<SheetXml> m_xml;
    std::vector<std::string> m_header;  // the names in CSV text
    std::vector<WorkbookParts::Sheet> m_sheets;
    uint32_t m_columns = 0;
    uint64_t m_rows = 0;     // the table's lines
    uint64_t m_written = 0;  // lines written so far
    ColumnWidths m_widths{0};
    size_t m_opened = 0;     // sheets started
    size_t m_current = 0;    // the one being written
    uint64_t m_row = 0;      // on the current sheet: the next row to write
    uint64_t m_measured = 0; // data rows measured for the widths
    bool m_headWritten = false;
    bool m_sheetOpen = false;
    uint64_t m_cutCells = 0;
    std::string m_piece;    // the sheet's XML not yet compressed
    std::string m_held;     // the sheet's rows compressed before its head
    uint32_t m_headCrc = 0;
    uint64_t m_headSize = 0;
    std::string m_scratch;  // a cell's text when WorkbookCell changed it
    Status m_status = Status::Ok;
    std::string m_error;
};
