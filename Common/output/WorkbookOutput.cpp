#include "WorkbookOutput.h"

#include <new>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

#include "AtomicFile.h"
#include "ByteSink.h"
#include "FastWorkbookWriter.h"
#include "FileIO.h"
#include "LineCells.h"
#include "Table.h"
#include "TableView.h"
#include "kwxFileCommon.h"

// What writing a workbook came to, whichever writer wrote it.
struct WorkbookOutput::Outcome {
    WorkbookWriter::Status status = WorkbookWriter::Status::Ok;
    bool linesRead = true;
    std::string error;
    uint64_t sheets = 0;
    uint64_t cutCells = 0;
};

namespace {
// What a workbook's sheets are named after: the input's name without its
// folder and extensions (data.json.gz gives data).
wxString SheetBase(const wxString& path)
{
    return wxFileName(ksFileCommon::RemoveCompressionExtension(path)).GetName();
}

// Hands the lines `view` gives to `writer`, begun with `begun`, and
// finishes it.
template <class Writer, class Outcome>
Outcome FillWorkbook(Writer& writer, WorkbookWriter::Status begun, TableView& view)
{
    Outcome outcome;
    outcome.status = begun;
    if (begun == WorkbookWriter::Status::Ok) {
        LineCells lines([&writer](std::span<const std::string_view> cells) { return writer.Row(cells); });
        outcome.linesRead = view.CopyLines(lines) && lines.Flush();
        outcome.status = writer.Finish();
    }
    outcome.error = writer.Error();
    outcome.sheets = writer.Sheets();
    outcome.cutCells = writer.CutCells();
    return outcome;
}
}  // namespace

bool WorkbookOutput::Fits(const wxString& name) const
{
    if (m_view.Width() <= m_limits.columns)
        return true;
    wxLogError("Error - The table has %u columns, more than the %u of an Excel sheet; convert it to CSV "
               "instead:\n%s",
               unsigned(m_view.Width()), unsigned(m_limits.columns), name);
    return false;
}

bool WorkbookOutput::WriteFile(AtomicFile& file, const wxString& name)
{
    return Write(file.Fd(), name);
}

// Writes the workbook into the open, empty file `fd`. Running out of
// memory is thrown, as elsewhere in saving.
bool WorkbookOutput::Write(int fd, const wxString& name)
{
    // The writers write to a file they open by name; this one reaches `fd`.
    // Sheets are named after the input; standard input as its CSV would be.
    const wxString sheetBase = m_view.FromStream() ? wxString("stdin") : SheetBase(m_view.Source());
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::string base(sheetBase.utf8_str());
    const Table& table = m_view.Whole();
    const bool zip64 = WorkbookLayout::NeedsZip64(table.Rows().Bytes(), table.RowCount(), m_view.Width());
    const Outcome outcome = m_options.fastWorkbook && FastWorkbookWriter::Takes(m_view.Names(), m_view.Width())
                                ? WriteFast(path, base, zip64)
                                : WritePlain(path, base, zip64);
    if (outcome.status == WorkbookWriter::Status::NoMemory)
        throw std::bad_alloc();
    if (outcome.status != WorkbookWriter::Status::Ok || !outcome.linesRead) {
        // A row the writer refused stops the lines too: its words first.
        const std::string why =
            outcome.status != WorkbookWriter::Status::Ok ? outcome.error : "the table's lines could not be read";
        wxLogError("Error - Excel workbook not written (%s):\n%s", wxString::FromUTF8(why), name);
        return false;
    }
    m_sheets = outcome.sheets;
    m_cutCells = outcome.cutCells;
    return true;
}

WorkbookOutput::Outcome WorkbookOutput::WriteFast(const std::string& path, const std::string& sheetBase, bool zip64)
{
    FastWorkbookWriter writer(path, sheetBase, m_options.threads, m_limits);
    // Its sheets' ranges come first: with chosen columns some lines may be
    // left out, so those kept are counted beforehand.
    const auto begun = writer.Begin(m_view.Names(), m_view.Width(), KeptRows(), zip64);
    const Outcome outcome = FillWorkbook<FastWorkbookWriter, Outcome>(writer, begun, m_view);
    ++m_counters.fastWorkbooks;
    return outcome;
}

WorkbookOutput::Outcome WorkbookOutput::WritePlain(const std::string& path, const std::string& sheetBase, bool zip64)
{
    WorkbookWriter writer(path, sheetBase, FileIO::TempFolder(), m_limits);
    const auto begun = writer.Begin(m_view.Names(), m_view.Width(), zip64);
    return FillWorkbook<WorkbookWriter, Outcome>(writer, begun, m_view);
}

// The lines a save writes: all of the table's, or those with a chosen
// cell that is not empty.
uint64_t WorkbookOutput::KeptRows()
{
    const uint64_t all = m_view.Whole().RowCount();
    if (!m_view.Chosen())
        return all;
    uint64_t rows = 0;
    LineCells counted([&rows](std::span<const std::string_view>) { return ++rows, true; });
    if (!m_view.CopyLines(counted) || !counted.Flush())
        return all;
    return rows;
}

void WorkbookOutput::Report(const wxString& name) const
{
    if (m_cutCells)
        wxLogWarning("Text cut to Excel's limit of 32,767 characters in %llu cell(s):\n%s",
                     static_cast<unsigned long long>(m_cutCells), name);
    if (m_sheets > 1)
        wxLogMessage("The table's %llu rows written on %llu sheets (a sheet holds 1,048,576 rows with its "
                     "header):\n%s",
                     static_cast<unsigned long long>(m_view.Whole().RowCount()),
                     static_cast<unsigned long long>(m_sheets), name);
}

bool WorkbookOutput::WriteTo(ByteSink& sink, const wxString& name)
{
    if (!Fits(name))
        return false;
    const int fd = FileIO::CreateTempFile();
    if (fd < 0) {
        wxLogError("Error - No room for a temporary copy of the workbook:\n%s", name);
        return false;
    }
    bool written = false;
    try {
        written = Write(fd, name) && Copy(fd, sink, name);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    if (written)
        Report(name);
    return written;
}

// Copies the finished workbook in `fd` to `sink`.
bool WorkbookOutput::Copy(int fd, ByteSink& sink, const wxString& name)
{
    struct stat st;
    if (fstat(fd, &st) == 0 && sink.CopyFrom(fd, 0, uint64_t(st.st_size)) && sink.Flush())
        return true;
    ksFileCommon::FileWriteErrorMessage(name);
    return false;
}
