/*
 * Turns JSON values and rows of cells into the text of table lines. ValueCell sorts a value into a
 * kind of cell, and WriteCell later copies, quotes or forms the text as that kind needs. RowLine
 * and CellsText add up the room first and then append through a Line, because appending checks no
 * bounds.
 */
#include "LineWriter.h"

#include <cstring>

#include "CellText.h"
#include "NumberText.h"

// The cell points into the value's text or at a constant, so it must not outlive that text.
Cell LineWriter::ValueCell(const JsonNode& n)
{
    Cell c;
    switch (n.type) {
    case JsonType::Null:
        c.kind = Cell::Literal;
        c.text = "null";
        c.size = 4;
        break;
    case JsonType::Bool:
        c.kind = Cell::Literal;
        c.text = (n.flags & JsonNode::kTrue) ? "true" : "false";
        c.size = (n.flags & JsonNode::kTrue) ? 4 : 5;
        break;
    case JsonType::Number: {
        const size_t verbatim = CellHints::Verbatim(n);
        c.kind = verbatim ? Cell::Literal : (n.flags & JsonNode::kInteger) ? Cell::Integer : Cell::Double;
        c.text = n.text;
        // A verbatim length may cut the text short; 0 keeps all of it for FormNumber.
        c.size = verbatim ? uint32_t(verbatim) : n.size;
        break;
    }
    default:
        c.kind = CellHints::QuoteReady(n) ? Cell::ReadyString : Cell::String;
        c.text = n.text;
        c.size = n.size;
        break;
    }
    return c;
}

char* LineWriter::FormNumber(char* out, const char* text, size_t size, bool integer) const
{
    return NumberText::Write(out, std::string_view(text, size), integer, m_ownDigits ? &m_ownDigitsWritten : nullptr);
}

char* LineWriter::WriteCell(char* out, const Cell& cell) const
{
    switch (cell.kind) {
    case Cell::Empty:
        return out;
    case Cell::Literal:
        return CopyBytes(out, cell.text, cell.size);
    case Cell::Integer:
    case Cell::Double:
        return FormNumber(out, cell.text, cell.size, cell.kind == Cell::Integer);
    case Cell::ReadyString:
        if (!m_stripTags) {
            *out++ = '"';
            out = CopyBytes(out, cell.text, cell.size);
            *out++ = '"';
            return out;
        }
        // Stripping tags can change the text, so it is quoted anew.
        [[fallthrough]];
    case Cell::String: {
        const std::string_view text(cell.text, cell.size);
        if (m_stripTags)
            return CellText::Quote(CellText::StripTags(text), out);
        return CellText::Quote(text, out);
    }
    case Cell::Index:
        return ElementNumber::Write(out, cell.index);
    }
    return out;
}

// Cells [from, to) of `row`, each after a comma but the very first.
char* LineWriter::Cells(char* out, const Row& row, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i) {
        // The test is on the column, not the range: cells from column 3 on start with a comma,
        // which joins them to a lead.
        if (i)
            *out++ = ',';
        if (row[i].kind != Cell::Empty)  // wide sparse rows are mostly empty cells
            out = WriteCell(out, row[i]);
    }
    return out;
}

void LineWriter::RowLine(const Row& row, size_t from, std::span<const std::string_view> leads, size_t cells,
                         const Pieces* known)
{
    // With 5 columns, a row of 3 cells gets 2 commas; an empty row counts as one empty cell and
    // gets 4. Raising the width to the row's own keeps the subtraction below from wrapping.
    const size_t written = row.empty() ? 1 : row.size();
    cells = cells > written ? cells : written;
    Pieces pieces;
    if (known) {
        // Taken as given, so its room must also cover the leads and the padding commas.
        pieces = *known;
    } else {
        pieces = CellPieces(row, from, row.size());
        for (const std::string_view lead : leads)
            pieces.text += lead.size();
        pieces.cells = cells;
    }
    Line line = Start(pieces);
    for (const std::string_view lead : leads)
        line.Text(lead);
    line.Cells(row, from, row.size()).Commas(cells - written).End(cells);
}

std::string_view LineWriter::CellsText(const Row& row, size_t from, size_t to)
{
    Pieces pieces = CellPieces(row, from, to);
    pieces.cells = to - from;
    return StartText(pieces).Cells(row, from, to).Done();
}

void LineWriter::CellsText(const Row& row, size_t from, size_t to, std::string& text)
{
    // Copied, since the next StartText reuses the buffer behind the view.
    text = CellsText(row, from, to);
}
