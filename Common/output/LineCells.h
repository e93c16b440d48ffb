// LineCells: cuts the table's lines, as RowSpool::CopyTo writes them, into
// their cells' CSV text and hands each line's cells on: the way a table
// output other than CSV reads the table. The lines are in the table's own
// form: cells after commas, quoted text in quotes (doubled inside, line
// feeds allowed), a line feed after each line. Blocks may end anywhere; a
// line cut by a block's end waits for the rest.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSink.h"

class LineCells : public ByteSink {
public:
    // Given each line's cells; false stops the writing.
    using Line = std::function<bool(std::span<const std::string_view> cells)>;

    explicit LineCells(Line line) : m_line(std::move(line)) {}

    bool Write(const char* data, size_t size) override;
    // False when a line was stopped, or the last one left unfinished.
    bool Flush() override { return !m_failed && m_pending.empty(); }

private:
    const char* Cut(const char* p, const char* end);
    const char* Take(const char* p, const char* end);

    Line m_line;
    std::vector<std::string_view> m_cells;
    std::string m_pending;  // the start of a line cut by a block's end
    bool m_quoted = false;  // whether its end is inside quotes
    bool m_failed = false;
};
