// OutputForm: what a table is saved as: a CSV file (in one of its
// dialects, CsvDialect) or an Excel workbook (WorkbookWriter).
#pragma once

enum class OutputForm { Csv, Workbook };

// The extension of the files of that form, without its dot.
inline const char* Extension(OutputForm form)
{
    return form == OutputForm::Workbook ? "xlsx" : "csv";
}
