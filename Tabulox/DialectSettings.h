// The output options chosen in the main window's Options menu, the form of
// the files (CSV or Excel workbooks) and the CSV dialect, kept between runs
// in the program's configuration: the only settings the program keeps.
// Nothing kept gives the program's own form: CSV, in its own dialect.
#pragma once

#include "CsvDialect.h"
#include "OutputForm.h"

class wxConfigBase;

class DialectSettings {
public:
    DialectSettings() = delete;

    static CsvDialect Read(wxConfigBase& config);
    static void Write(wxConfigBase& config, const CsvDialect& dialect);

    static OutputForm ReadForm(wxConfigBase& config);
    static void WriteForm(wxConfigBase& config, OutputForm form);
};
