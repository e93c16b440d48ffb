#include "WorkbookWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <xlsxwriter.h>

#include "CellText.h"
#include "SharedLibrary.h"
#include "WorkbookCell.h"

// The functions of libxlsxwriter used here, from the library loaded at the
// first workbook (dlopen counts the loads: later ones cost nothing).
struct WorkbookWriter::Xlsx {
    SharedLibrary library{TABULOX_XLSXWRITER_LIBRARY};
    decltype(&::workbook_new_opt) workbook_new_opt = library.Find<decltype(::workbook_new_opt)>("workbook_new_opt");
    decltype(&::workbook_add_format) workbook_add_format =
        library.Find<decltype(::workbook_add_format)>("workbook_add_format");
    decltype(&::workbook_add_worksheet) workbook_add_worksheet =
        library.Find<decltype(::workbook_add_worksheet)>("workbook_add_worksheet");
    decltype(&::workbook_close) workbook_close = library.Find<decltype(::workbook_close)>("workbook_close");
    decltype(&::lxw_workbook_free) lxw_workbook_free = library.Find<decltype(::lxw_workbook_free)>("lxw_workbook_free");
    decltype(&::lxw_strerror) lxw_strerror = library.Find<decltype(::lxw_strerror)>("lxw_strerror");
    decltype(&::format_set_bold) format_set_bold = library.Find<decltype(::format_set_bold)>("format_set_bold");
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes =
        library.Find<decltype(::worksheet_freeze_panes)>("worksheet_freeze_panes");
    decltype(&::worksheet_autofilter) worksheet_autofilter =
        library.Find<decltype(::worksheet_autofilter)>("worksheet_autofilter");
    decltype(&::worksheet_set_column) worksheet_set_column =
        library.Find<decltype(::worksheet_set_column)>("worksheet_set_column");
    decltype(&::worksheet_write_number) worksheet_write_number =
        library.Find<decltype(::worksheet_write_number)>("worksheet_write_number");
    decltype(&::worksheet_write_boolean) worksheet_write_boolean =
        library.Find<decltype(::worksheet_write_boolean)>("worksheet_write_boolean");
    decltype(&::worksheet_write_string) worksheet_write_string =
        library.Find<decltype(::worksheet_write_string)>("worksheet_write_string");
};

WorkbookWriter::WorkbookWriter(std::string path, std::string sheetBase, std::string tempFolder, Limits limits)
    : m_path(std::move(path)), m_sheetBase(std::move(sheetBase)), m_tempFolder(std::move(tempFolder)),
      m_limits(limits)
{
}

WorkbookWriter::~WorkbookWriter()
{
    if (m_workbook)
        m_xlsx->lxw_workbook_free(m_workbook);  // unfinished: nothing is written
}

// libxlsxwriter goes on past a failed write of its temporary files (a
// full disk, a file-size limit) and would make a workbook cut short: such
// failures are found by the streams' error flags and by errno.
bool WorkbookWriter::WriteFailed(int error)
{
    m_error = std::strerror(error);
    m_status = Status::Failed;
    return false;
}

bool WorkbookWriter::Check(int error)
{
    if (error == LXW_NO_ERROR)
        return true;
    m_error = m_xlsx->lxw_strerror(lxw_error(error));
    m_status = error == LXW_ERROR_MEMORY_MALLOC_FAILED ? Status::NoMemory : Status::Failed;
    return false;
}

WorkbookWriter::Status WorkbookWriter::Begin(const std::vector<std::string>& names, uint32_t columns, bool zip64)
{
    if (!Fits(columns))
        return m_status = Status::TooManyColumns;
    m_xlsx = std::make_unique<Xlsx>();
    if (!m_xlsx->library.Loaded()) {
        m_error = m_xlsx->library.Error();
        return m_status = Status::Failed;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tempFolder.data();
    options.use_zip64 = zip64 ? LXW_TRUE : LXW_FALSE;
    m_workbook = m_xlsx->workbook_new_opt(m_path.c_str(), &options);
    m_bold = m_workbook ? m_xlsx->workbook_add_format(m_workbook) : nullptr;
    if (!m_bold)
        return m_status = Status::NoMemory;  // all that can fail here
    m_xlsx->format_set_bold(m_bold);
    // The names in CSV text, as the cells come.
    m_header.clear();
    for (const std::string& name : names) {
        m_header.emplace_back();
        CellText::Quote(name, m_header.back());
    }
    m_columns = columns;
    m_widths = ColumnWidths(columns);
    NewSheet();
    return m_status;
}

bool WorkbookWriter::NewSheet()
{
    ++m_sheets;
    const std::string name = WorkbookLayout::SheetName(m_sheetBase, m_sheets);
    m_sheet = m_xlsx->workbook_add_worksheet(m_workbook, name.c_str());
    if (!m_sheet) {
        m_error = "the sheet \"" + name + "\" could not be made";
        m_status = Status::Failed;
        return false;
    }
    m_row = 0;
    for (size_t column = 0; column < m_header.size() && column < m_columns; ++column)
        if (!Cell(uint32_t(column), m_header[column], true))
            return false;
    m_row = 1;
    return true;
}

// Every sheet is finished with the same widths: those of the first one's
// header and first rows.
void WorkbookWriter::CloseSheet()
{
    // The rows before the last have left memory for the sheet's temporary file.
    if (FILE* rows = m_sheet->optimize_tmpfile; rows && (std::fflush(rows) != 0 || std::ferror(rows))) {
        WriteFailed(errno ? errno : EIO);
        return;
    }
    if (m_columns == 0)
        return;
    m_xlsx->worksheet_freeze_panes(m_sheet, 1, 0);
    Check(m_xlsx->worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(m_row - 1), lxw_col_t(m_columns - 1)));
    for (uint32_t first = 0; first < m_columns;) {
        uint32_t last = first;
        while (last + 1 < m_columns && m_widths.Width(last + 1) == m_widths.Width(first))
            ++last;
        Check(m_xlsx->worksheet_set_column(m_sheet, lxw_col_t(first), lxw_col_t(last), m_widths.Width(first), nullptr));
        first = last + 1;
    }
}

bool WorkbookWriter::Row(std::span<const std::string_view> cells)
{
    if (m_status != Status::Ok)
        return false;
    if (m_row >= m_limits.rows) {
        CloseSheet();
        if (!NewSheet())
            return false;
    }
    for (size_t column = 0; column < cells.size() && column < m_columns; ++column)
        if (!Cell(uint32_t(column), cells[column], false))
            return false;
    ++m_row;
    if (m_sheets == 1 && m_measured < ColumnWidths::kRowsMeasured)
        ++m_measured;
    return true;
}

bool WorkbookWriter::Cell(uint32_t column, std::string_view csv, bool header)
{
    const WorkbookCell cell = WorkbookCell::Of(csv, m_scratch);
    // Widths and cut cells are learnt on the first sheet; the header cells of
    // the others repeat it.
    const bool first = m_sheets == 1;
    const bool measure = first && (header || m_measured < ColumnWidths::kRowsMeasured);
    lxw_format* format = header ? m_bold : nullptr;
    const lxw_row_t row = lxw_row_t(m_row);
    const lxw_col_t col = lxw_col_t(column);
    switch (cell.kind) {
    case WorkbookCell::Kind::Empty:
        return true;
    case WorkbookCell::Kind::Number:
        if (measure)
            m_widths.Measure(column, csv, header);
        return Check(m_xlsx->worksheet_write_number(m_sheet, row, col, cell.number, format));
    case WorkbookCell::Kind::Boolean:
        if (measure)
            m_widths.Measure(column, cell.boolean ? "TRUE" : "FALSE", header);
        return Check(m_xlsx->worksheet_write_boolean(m_sheet, row, col, cell.boolean, format));
    case WorkbookCell::Kind::Text:
        break;
    }
    if (measure)
        m_widths.Measure(column, cell.text, header);
    if (first || !header)
        m_cutCells += cell.cut;
    // A C string: a zero byte is written as the escape of it, as
    // libxlsxwriter writes the other control characters.
    m_cString.clear();
    for (size_t at = 0; at < cell.text.size();) {
        const size_t zero = cell.text.find('\0', at);
        m_cString.append(cell.text.substr(at, zero - at));
        if (zero == std::string_view::npos)
            break;
        m_cString.append("_x0000_");
        at = zero + 1;
    }
    return Check(m_xlsx->worksheet_write_string(m_sheet, row, col, m_cString.c_str(), format));
}

WorkbookWriter::Status WorkbookWriter::Finish()
{
    if (!m_workbook)
        return m_status;
    if (m_status == Status::Ok)
        CloseSheet();
    if (m_status != Status::Ok)
        return m_status;  // the destructor drops it
    // Closing writes the file and frees the workbook, whatever happens.
    errno = 0;
    if (Check(m_xlsx->workbook_close(std::exchange(m_workbook, nullptr))) &&
        (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || errno == EIO))
        WriteFailed(errno);
    return m_status;
}
