// TableView: the table as a save writes it: every column, or the columns
// chosen by name (ColumnChoice), in the choice's order, lines whose chosen
// cells are all empty left out. Also names what the table was loaded from,
// for the outputs' messages and a workbook's sheets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "ColumnChoice.h"
#include "LineRewriter.h"

class ByteSink;
class Table;

class TableView {
public:
    explicit TableView(Table& table) : m_table(table) {}

    void SetColumns(std::optional<ColumnChoice> columns) { m_columns = std::move(columns); }
    // True when columns are chosen.
    bool Chosen() const { return m_columns.has_value(); }

    // The input the table was loaded from (`stream`: standard input).
    void SetSource(const wxString& source, bool stream)
    {
        m_source = source;
        m_fromStream = stream;
    }
    const wxString& Source() const { return m_source; }
    bool FromStream() const { return m_fromStream; }

    // Matches the chosen columns with the table's; false after naming the
    // first that is not there and the closest that are.
    bool Choose();

    // The header's names as written: the table's, or the columns chosen
    // (as the last Choose found them).
    const std::vector<std::string>& Names() const;
    // The table's width as written: that of its longest lines, or the
    // number of columns chosen.
    uint32_t Width() const;

    // The data lines to `sink`, of the columns chosen when there is a choice.
    bool CopyLines(ByteSink& sink);

    Table& Whole() { return m_table; }
    const Table& Whole() const { return m_table; }

private:
    Table& m_table;
    std::optional<ColumnChoice> m_columns;
    // What the choice of columns comes to for the table: set by Choose.
    CellOrder m_chosen;
    std::vector<std::string> m_chosenNames;
    wxString m_source;
    bool m_fromStream = false;
};
