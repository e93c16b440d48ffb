// TableOutput: writes a table, as a TableView shows it, in one form: CSV
// (CsvOutput) or an Excel workbook (WorkbookOutput). OutputFile puts what
// it writes in place under the output's name; the calls assume the view's
// columns were chosen (TableView::Choose) for the table as it is.
#pragma once

#include <cstdint>

#include <wx/string.h>

class AtomicFile;
class ByteSink;

class TableOutput {
public:
    virtual ~TableOutput() = default;

    // False after saying why the table cannot be written in this form to
    // `name`; nothing is made then.
    virtual bool Fits(const wxString& /*name*/) const { return true; }

    // Writes the table into `file`, open and empty, to be put in place as
    // `name`. False after the cause was logged; running out of memory is
    // thrown.
    virtual bool WriteFile(AtomicFile& file, const wxString& name) = 0;

    // Writes the table to `sink` (standard output, a device), `name`
    // standing for it in messages; reports as Report does.
    virtual bool WriteTo(ByteSink& sink, const wxString& name) = 0;

    // Says what the output once in place under `name` should be known of.
    virtual void Report(const wxString& /*name*/) const {}

    // True when the table's lines go into the output as the rows hold them,
    // so rows can be spilled straight into a planned output (OutputFile).
    virtual bool TakesRows() const { return false; }
    // The bytes that go before the lines, the headers simplified
    // (SimpleNames) or as they are now: the room a planned output keeps.
    virtual uint64_t HeadSize(bool /*simpleHeaders*/) const { return 0; }
    // Completes a planned output whose lines are all in place after their
    // room. False after the cause was logged.
    virtual bool FinishInPlace(AtomicFile& /*file*/) { return false; }
};
