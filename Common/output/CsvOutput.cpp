/*
 * Writes a table view as CSV, either whole to a sink or by completing a file that already holds
 * the rows. Both ways build the header with HeaderLine, and a dialect other than the default is
 * applied by a sink placed in between.
 */
#include "CsvOutput.h"

#include "AtomicFile.h"
#include "ByteSink.h"
#include "CellText.h"
#include "DialectSink.h"
#include "SimpleNames.h"
#include "Table.h"
#include "TableView.h"
#include "kwxFileCommon.h"

// Commas fill the header up to the view's width, so two names over four columns are followed by
// two commas. Without names only the three bytes of the byte-order mark are left, with no line
// end.
std::string CsvOutput::HeaderLine(const std::vector<std::string>& names) const
{
    std::string line = "\xEF\xBB\xBF";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            line.push_back(',');
        CellText::Quote(names[i], line);
    }
    if (!names.empty()) {
        for (size_t cells = names.size(); cells < m_view.Width(); ++cells)
            line.push_back(',');
        line.push_back('\n');
    }
    return line;
}

bool CsvOutput::Write(ByteSink& sink)
{
    if (m_dialect.IsDefault())
        return WriteCanonical(sink);
    DialectSink dialect(sink, m_dialect);
    return WriteCanonical(dialect);
}

// The CSV in the store's own dialect, to `sink`.
bool CsvOutput::WriteCanonical(ByteSink& sink)
{
    const std::string header = HeaderLine(m_view.Names());
    // Flushed here, so a failure of the last bytes is reported as any other.
    if (!sink.Write(header.data(), header.size()) || !m_view.CopyLines(sink) || !sink.Flush()) {
        ksFileCommon::FileWriteErrorMessage("SaveCSVFile");
        return false;
    }
    return true;
}

bool CsvOutput::WriteFile(AtomicFile& file, const wxString& /*name*/)
{
    return Write(file);
}

bool CsvOutput::WriteTo(ByteSink& sink, const wxString& /*name*/)
{
    return Write(sink);
}

bool CsvOutput::TakesRows() const
{
    // Rows can go straight to the file only if its bytes match the stored lines; another dialect
    // or a choice of columns changes them.
    return m_dialect.IsDefault() && !m_view.Chosen();
}

// Builds the header just to count its bytes. The room reserved must equal the header FinishInPlace
// writes, or the rows would not start right after it.
uint64_t CsvOutput::HeadSize(bool simpleHeaders) const
{
    const std::vector<std::string>& headers = m_view.Whole().Headers();
    return uint64_t(HeaderLine(simpleHeaders ? SimpleNames(headers) : headers).size());
}

bool CsvOutput::FinishInPlace(AtomicFile& file)
{
    Table& table = m_view.Whole();
    const std::string header = HeaderLine(table.Headers());
    // The rows still in memory go out first, then the file gets its exact length: a 20-byte header
    // and 1000 bytes of rows make 1020.
    if (!table.Rows().WriteOut() || !file.Resize(header.size() + table.Rows().Bytes()) ||
        !file.Write(header.data(), header.size()) || !file.Flush()) {
        ksFileCommon::FileWriteErrorMessage("SaveCSVFile");
        return false;
    }
    return true;
}
