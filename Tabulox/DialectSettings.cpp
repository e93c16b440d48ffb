/*
 * Keeps each output option under its own key below /Output. A key that is missing when read gives
 * the default of a new CsvDialect, or CSV for the form. Both writers flush at once, so a choice
 * does not wait for the configuration object to be destroyed.
 */
#include "DialectSettings.h"

#include <wx/config.h>

namespace {
// Values as the console program's switches name them: ",", ";", "|", "tab".
const wxString kDelimiter = "/Output/Delimiter";
const wxString kCrLf = "/Output/CRLF";
const wxString kBom = "/Output/ByteOrderMark";
const wxString kSafeCells = "/Output/SafeCells";
// "csv" or "xlsx", the files' extension.
const wxString kForm = "/Output/Form";
}  // namespace

CsvDialect DialectSettings::Read(wxConfigBase& config)
{
    CsvDialect dialect;
    const wxString delimiter = config.Read(kDelimiter, wxString(dialect.delimiter));
    if (!CsvDialect::ParseDelimiter(delimiter.utf8_string(), dialect.delimiter))
        dialect.delimiter = CsvDialect().delimiter;  // a value of no known delimiter
    dialect.crlf = config.ReadBool(kCrLf, dialect.crlf);
    dialect.bom = config.ReadBool(kBom, dialect.bom);
    dialect.safeCells = config.ReadBool(kSafeCells, dialect.safeCells);
    return dialect;
}

void DialectSettings::Write(wxConfigBase& config, const CsvDialect& dialect)
{
    // The tab is stored as a word, the other delimiters as the character itself, such as ";".
    config.Write(kDelimiter, dialect.delimiter == '\t' ? wxString("tab") : wxString(dialect.delimiter));
    config.Write(kCrLf, dialect.crlf);
    config.Write(kBom, dialect.bom);
    config.Write(kSafeCells, dialect.safeCells);
    config.Flush();
}

OutputForm DialectSettings::ReadForm(wxConfigBase& config)
{
    // Only the workbook's exact extension selects workbooks; another word, such as "ods", gives
    // CSV.
    return config.Read(kForm, wxString()) == Extension(OutputForm::Workbook) ? OutputForm::Workbook
                                                                             : OutputForm::Csv;
}

void DialectSettings::WriteForm(wxConfigBase& config, OutputForm form)
{
    config.Write(kForm, wxString(Extension(form)));
    config.Flush();
}
