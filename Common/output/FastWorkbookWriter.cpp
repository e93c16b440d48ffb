/*
 * Streams a table row by row into a zipped workbook, spreading it over several sheets when it has
 * more rows than one takes. Begin comes first: it plans the sheets from the announced row count
 * and opens the archive. Row then gathers XML in m_piece, which passes through m_deflate to the
 * zip about a megabyte at a time, and Finish closes the last sheet and adds the remaining parts.
 * The first sheet's head needs measured column widths, so rows compressed before it wait in
 * m_held. A failure stays in m_status, and a row count other than the announced one is a failure.
 */
#include "FastWorkbookWriter.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include <zlib.h>

#include "CellText.h"
#include "DeflatePieces.h"
#include "WorkbookCell.h"
#include "WorkerThread.h"

namespace {

// The XML compressed as one piece: large enough that a piece's start and
// end cost nothing, small enough that the pieces waiting stay small.
constexpr size_t kPieceBytes = 1 << 20;

}  // namespace

FastWorkbookWriter::FastWorkbookWriter(std::string path, std::string sheetBase, unsigned threads, Limits limits)
    : m_path(std::move(path)), m_sheetBase(std::move(sheetBase)),
      m_threads(threads ? threads : WorkerThread::Cores()), m_limits(limits)
{
}

// Defined here, where DeflatePieces is a complete type, as destroying the pointer to it requires.
FastWorkbookWriter::~FastWorkbookWriter() = default;

bool FastWorkbookWriter::Fail(const std::string& why)
{
    // The first cause is kept: a later failure that follows from it does not replace its message.
    if (m_status == Status::Ok) {
        m_status = Status::Failed;
        m_error = why;
    }
    return false;
}

bool FastWorkbookWriter::Takes(const std::vector<std::string>& names, uint32_t columns)
{
    return columns > 0 && !names.empty() && !names.front().empty();
}

// A write that failed: the system's words for it when it has some.
bool FastWorkbookWriter::WriteFailed()
{
    return Fail(errno ? std::strerror(errno) : "the file could not be written");
}

FastWorkbookWriter::Status FastWorkbookWriter::Begin(const std::vector<std::string>& names, uint32_t columns,
                                                     uint64_t rows, bool zip64)
{
    // Both refusals come before the file is opened, so a table that is turned down leaves the path
    // untouched.
    if (columns > m_limits.columns)
        return m_status = Status::TooManyColumns;
    if (!Takes(names, columns))
        return Fail("the table's first column has no name"), m_status;
    m_columns = columns;
    m_rows = rows;
    m_header.clear();
    for (const std::string& name : names) {
        m_header.emplace_back();
        CellText::Quote(name, m_header.back());
    }
    m_widths = ColumnWidths(columns);
    m_xml = std::make_unique<SheetXml>(columns);
    // Every sheet is known now: the rows each takes, the header among them.
    const uint64_t perSheet = m_limits.rows > 1 ? m_limits.rows - 1 : 1;
    // With a limit of 4 rows and 7 data rows, perSheet is 3 and the sheets get 4, 4 and 2 rows,
    // headers included. The test for an empty list gives a table without rows one sheet holding
    // just its header.
    for (uint64_t done = 0; done < rows || m_sheets.empty(); done += perSheet) {
        WorkbookParts::Sheet sheet;
        sheet.name = WorkbookLayout::SheetName(m_sheetBase, m_sheets.size() + 1);
        sheet.rows = 1 + std::min(perSheet, rows - done);
        sheet.columns = columns;
        m_sheets.push_back(std::move(sheet));
    }
    errno = 0;
    // The rows compressed before their sheet's head wait for it.
    m_deflate = std::make_unique<DeflatePieces>(m_threads, [this](const char* data, size_t size) {
        // This runs on the thread that calls Add or End, so m_headWritten and m_held need no lock.
        if (m_headWritten)
            return m_zip.WriteRaw(data, size);
        m_held.append(data, size);
        return true;
    });
    if (!m_zip.Open(m_path, zip64) || !m_zip.Add("[Content_Types].xml", WorkbookParts::ContentTypes(m_sheets.size())) ||
        !m_zip.Add("_rels/.rels", WorkbookParts::RootRelationships()) ||
        !m_zip.Add("xl/_rels/workbook.xml.rels", WorkbookParts::WorkbookRelationships(m_sheets.size())))
        return WriteFailed(), m_status;
    NewSheet();
    return m_status;
}

bool FastWorkbookWriter::NewSheet()
{
    if (m_opened == m_sheets.size())
        return Fail("the table has more lines than it said");
    m_current = m_opened++;
    if (!m_zip.BeginRaw("xl/worksheets/sheet" + std::to_string(m_opened) + ".xml"))
        return WriteFailed();
    m_sheetOpen = true;
    m_headWritten = false;
    m_piece.clear();
    m_row = 0;
    m_xml->StartRow(1);
    for (size_t column = 0; column < m_header.size() && column < m_columns; ++column)
        Cell(uint32_t(column), m_header[column], true);
    m_xml->EndRow(m_piece);
    m_row = 1;
    // Later sheets reuse the widths learnt on the first, so their heads go out at once and none of
    // their rows are held.
    return m_current == 0 || WriteHead();
}

// The sheet's head, compressed on its own, then the rows' compressed bytes
// that waited for it.
bool FastWorkbookWriter::WriteHead()
{
    std::string head = WorkbookParts::SheetHead(m_sheets[m_current], m_current == 0, m_widths);
    // Taken before the text is moved away; CloseSheet adds it to the rows' size for the zip entry.
    m_headSize = head.size();
    const std::string deflated = DeflatePieces::Deflate(std::move(head), m_headCrc);
    m_headWritten = true;
    const bool written =
        m_zip.WriteRaw(deflated.data(), deflated.size()) && m_zip.WriteRaw(m_held.data(), m_held.size());
    m_held = std::string();
    return written || WriteFailed();
}

bool FastWorkbookWriter::CloseSheet()
{
    const WorkbookParts::Sheet& sheet = m_sheets[m_current];
    m_sheetOpen = false;
    // m_row counts the header too, as the planned sheet.rows does.
    if (m_row != sheet.rows)
        return Fail("the table has fewer lines than it said");
    m_piece += WorkbookParts::SheetTail(sheet);
    uint32_t crc = 0;
    uint64_t size = 0;
    if (!m_deflate->Add(std::exchange(m_piece, std::string())) || !m_deflate->End(crc, size))
        return WriteFailed();
    // A first sheet with fewer than kRowsMeasured data rows gets here without a head. End has by
    // then put all its compressed rows and the final block into m_held, so WriteHead still puts
    // them out in the right order.
    if (!m_headWritten && !WriteHead())
        return false;
    // The head's CRC first, then the rows'.
    crc = uint32_t(crc32_combine(m_headCrc, crc, z_off_t(size)));
    return m_zip.EndRaw(m_headSize + size, crc) || WriteFailed();
}

bool FastWorkbookWriter::Row(std::span<const std::string_view> cells)
{
    if (m_status != Status::Ok)
        return false;
    // A new sheet is opened when a row arrives for it, not when the old one fills up, so a table
    // ending exactly at the limit opens no further sheet.
    if (m_row >= m_limits.rows && !(CloseSheet() && NewSheet()))
        return false;
    if (m_written >= m_rows)
        return Fail("the table has more lines than it said");
    m_xml->StartRow(m_row + 1);
    for (size_t column = 0; column < cells.size() && column < m_columns; ++column)
        Cell(uint32_t(column), cells[column], false);
    m_xml->EndRow(m_piece);
    ++m_row;
    // Cell has already measured this row, so the 100th row still counts towards the widths before
    // the head is written.
    ++m_written;
    // The first sheet's head waits for the rows measured.
    if (m_current == 0 && m_measured < ColumnWidths::kRowsMeasured && ++m_measured == ColumnWidths::kRowsMeasured &&
        !WriteHead())
        return false;
    if (m_piece.size() >= kPieceBytes && !m_deflate->Add(std::exchange(m_piece, std::string())))
        return WriteFailed();
    // Handing over the piece leaves a string without its buffer. The extra quarter lets the row
    // that crosses kPieceBytes usually fit without another reallocation.
    if (m_piece.capacity() < kPieceBytes)
        m_piece.reserve(kPieceBytes + kPieceBytes / 4);
    return true;
}

// As WorkbookWriter::Cell: the widths and the cut cells learnt on the
// first sheet.
void FastWorkbookWriter::Cell(uint32_t column, std::string_view csv, bool header)
{
    const WorkbookCell cell = WorkbookCell::Of(csv, m_scratch);
    const bool first = m_current == 0;
    const bool measure = first && (header || m_measured < ColumnWidths::kRowsMeasured);
    switch (cell.kind) {
    case WorkbookCell::Kind::Empty:
        // Nothing is written for an empty cell; those after it still pass their own column number.
        return;
    case WorkbookCell::Kind::Number:
        if (measure)
            m_widths.Measure(column, csv, header);
        break;
    case WorkbookCell::Kind::Boolean:
        if (measure)
            m_widths.Measure(column, cell.boolean ? "TRUE" : "FALSE", header);
        break;
    case WorkbookCell::Kind::Text:
        if (measure)
            m_widths.Measure(column, cell.text, header);
        // The header is repeated on each sheet, so its cut cells count once, while cut data cells
        // count on every sheet.
        if (first || !header)
            m_cutCells += cell.cut;
        break;
    }
    m_xml->Cell(m_piece, column, cell, csv, header);
}

FastWorkbookWriter::Status FastWorkbookWriter::Finish()
{
    if (m_status != Status::Ok || !m_deflate)
        return m_status;
    if (m_sheetOpen && !CloseSheet())
        return m_status;
    // CloseSheet checks just the sheet that is open. With 7 rows announced and a limit of 4,
    // stopping after 3 fills the first sheet exactly and passes there, but 3 is not 7 here.
    if (m_written != m_rows)
        return Fail("the table has fewer lines than it said"), m_status;
    const bool written = m_zip.Add("xl/workbook.xml", WorkbookParts::Workbook(m_sheets)) &&
                         m_zip.Add("xl/theme/theme1.xml", WorkbookParts::Theme()) &&
                         m_zip.Add("xl/styles.xml", WorkbookParts::Styles()) &&
                         m_zip.Add("docProps/core.xml", WorkbookParts::Core(int64_t(std::time(nullptr)))) &&
                         m_zip.Add("docProps/app.xml", WorkbookParts::App(m_sheets)) && m_zip.Close();
    if (!written)
        WriteFailed();
    return m_status;
}
