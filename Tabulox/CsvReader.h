// CsvReader: splits CSV text into records of cells. A cell is what lies
// between delimiters; a quoted cell may hold the delimiter, line feeds and
// quotes (doubled). A record ends at a line feed, or CR LF, outside quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CsvReader {
public:
    CsvReader(std::string_view text, char delimiter);

    // The next record's cells; false once the text is used up.
    bool Next(std::vector<std::string>& cells);

private:
    void ReadQuoted(std::string& cell);

    std::string_view m_text;
    char m_delimiter;
    size_t m_at = 0;
};
