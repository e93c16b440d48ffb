#include "LineWriter.h"

#include <cstring>

#include "CellText.h"
#include "NumberText.h"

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

size_t LineWriter::Room(const Cell& cell) const
{
    switch (cell.kind) {
    case Cell::Empty:
        return 0;
    case Cell::Literal:
        return cell.size;
    case Cell::Integer:
    case Cell::Double:
        return NumberText::MaxLength(cell.size);
    case Cell::ReadyString:
        if (!m_stripTags)
            return cell.size + 2;
        [[fallthrough]];
    case Cell::String:
        return CellText::QuotedRoom(cell.size);
    case Cell::Index:
        return kNumberRoom;
    }
    return 0;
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
        return NumberText::Write(out, std::string_view(cell.text, cell.size), cell.kind == Cell::Integer,
                                 m_ownDigits ? &m_ownDigitsWritten : nullptr);
    case Cell::ReadyString:
        if (!m_stripTags) {
            *out++ = '"';
            out = CopyBytes(out, cell.text, cell.size);
            *out++ = '"';
            return out;
        }
        [[fallthrough]];
    case Cell::String: {
        const std::string_view text(cell.text, cell.size);
        if (m_stripTags)
            return CellText::Quote(CellText::StripTags(text), out);
        return CellText::Quote(text, out);
    }
    case Cell::Index:
        return Number(out, cell.index);
    }
    return out;
}

// Cells [from, to) of `row`, each after a comma but the very first.
char* LineWriter::Cells(char* out, const Row& row, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i) {
        if (i)
            *out++ = ',';
        if (row[i].kind != Cell::Empty)  // wide sparse rows are mostly empty cells
            out = WriteCell(out, row[i]);
    }
    return out;
}

void LineWriter::RowLine(const Row& row, size_t from, std::span<const std::string_view> leads, size_t cells,
                         size_t room)
{
    const size_t written = row.empty() ? 1 : row.size();
    cells = cells > written ? cells : written;
    if (!room) {
        room = cells + 1;  // commas and the line end
        for (const std::string_view lead : leads)
            room += lead.size();
        for (size_t i = from; i < row.size(); ++i)
            if (row[i].kind != Cell::Empty)
                room += Room(row[i]);
    }
    char* out = Begin(room);
    for (const std::string_view lead : leads)
        if (!lead.empty())
            out = static_cast<char*>(std::memcpy(out, lead.data(), lead.size())) + lead.size();
    out = Cells(out, row, from, row.size());
    out = Commas(out, cells - written);
    End(out, cells);
}

void LineWriter::CellsText(const Row& row, size_t from, size_t to, std::string& text) const
{
    size_t room = to - from;
    for (size_t i = from; i < to; ++i)
        room += Room(row[i]);
    text.resize(room);
    text.resize(size_t(Cells(text.data(), row, from, to) - text.data()));
}
