// Table: the table a load builds: its columns (names in creation order and
// a name-to-index map), the width every line is padded to, and the data
// lines themselves (a RowSpool, written by LineWriter). Knows nothing of
// JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RowSpool.h"

class Table {
public:
    // Lines beyond `rowMemory` bytes are kept in a temporary file.
    explicit Table(size_t rowMemory);

    void Clear();
    // Clear, for a load that starts over: its lines go where they went.
    void StartOver();

    // The column of that name, created at the end if there is none.
    int ColumnOf(std::string_view name);
    // Gives column `index` a new name; returns how many entries of the old
    // name the name index held (1 when it was in step).
    size_t Rename(int index, std::string_view name);

    const std::vector<std::string>& Headers() const { return m_headers; }
    size_t Columns() const { return m_headers.size(); }
    // The width every line is padded to.
    uint32_t MaxColumns() const { return m_maxColumns; }
    void Widen(uint32_t columns)
    {
        if (columns > m_maxColumns)
            m_maxColumns = columns;
    }

    RowSpool& Rows() { return m_rows; }
    const RowSpool& Rows() const { return m_rows; }
    uint64_t RowCount() const { return m_rows.RowCount(); }

    enum class Appended { No, InOrder, Reordered };
    // Takes over the lines and new columns of `part`, a table made on its
    // own from the elements that follow ours in the same sequence; `part`
    // is left empty. Its lines start with `skip` empty cells, whose text
    // `prefix` replaces (the cells of the sequence's own row), and their
    // element numbers are raised by `numberOffset`. InOrder when its
    // columns start as ours do: every line of it means what it would have
    // meant here. Else, with `reorder`, Reordered: its columns from the
    // first that differs (after its number's) are found among ours or made
    // after them, in its order, and its lines' cells put in ours. No, with
    // nothing changed, when its lines cannot be taken so.
    Appended AppendPart(Table& part, uint64_t numberOffset, std::string_view prefix = {}, size_t skip = 0,
                        bool reorder = false);

private:
    void ClearColumns();

    std::vector<std::string> m_headers;
    std::unordered_map<std::string, int> m_headerIndex;
    uint32_t m_maxColumns = 0;
    RowSpool m_rows;
};
