// PreviewTable: the first rows of a file's table as the chosen options would
// write them (header style, stripped tags, the CSV's dialect), read from no
// more of the file than those rows need; or, when the file cannot be read,
// what the load reported. Writes no file and shows no message.
#pragma once

#include <vector>

#include <wx/string.h>

#include "BatchConverter.h"

class PreviewTable {
public:
    static constexpr size_t kRows = 200;

    // Reads the first `rows` rows of `path`. False when the file gives no
    // table; Messages() then says why.
    bool Load(const wxString& path, const BatchOptions& options, size_t rows = kRows);

    // True after a load that gave a table (it has a header line).
    bool Loaded() const { return !m_header.empty(); }
    const std::vector<wxString>& Header() const { return m_header; }
    const std::vector<std::vector<wxString>>& Rows() const { return m_rows; }
    // The widest line's cells, header included.
    size_t Columns() const { return m_columns; }
    // True when the file goes on beyond the rows read: columns that appear
    // only further on are missing too.
    bool More() const { return m_more; }
    const std::vector<wxString>& Messages() const { return m_messages; }

    // True when `cell` is a number as the table writes numbers (an integer,
    // a fraction, an exponent): the preview aligns such cells right.
    static bool IsNumber(const wxString& cell);

private:
    void TakeText(const std::string& csv, char delimiter, size_t rows);

    std::vector<wxString> m_header;
    std::vector<std::vector<wxString>> m_rows;
    size_t m_columns = 0;
    bool m_more = false;
    std::vector<wxString> m_messages;
};
