// The CSV dialect chosen in the main window's Options menu, kept between
// runs in the program's configuration: the only setting the program keeps.
// Nothing kept gives the program's own form.
#pragma once

#include "CsvDialect.h"

class wxConfigBase;

class DialectSettings {
public:
    DialectSettings() = delete;

    static CsvDialect Read(wxConfigBase& config);
    static void Write(wxConfigBase& config, const CsvDialect& dialect);
};
