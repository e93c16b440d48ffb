// CsvDialect: how the CSV is written when not in the program's own form
// (comma, LF line ends, byte-order mark, cells as they are).
#pragma once

#include <string_view>

class CsvDialect {
public:
    char delimiter = ',';
    bool crlf = false;       // records end with CR LF; LF inside quoted cells stays LF
    bool bom = true;         // the file starts with the UTF-8 byte-order mark
    bool safeCells = false;  // text cells starting =, +, -, @, tab or CR get a leading '

    bool IsDefault() const { return delimiter == ',' && !crlf && bom && !safeCells; }

    // The delimiter a user named: ",", ";", "|" or "tab". False for any other.
    static bool ParseDelimiter(std::string_view name, char& delimiter);
};
