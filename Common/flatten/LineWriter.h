// LineWriter: writes the table's data lines into its RowSpool; every line
// of the table is made here. A line is its cells, each but the first after
// a comma, then the commas of the empty cells up to the table's width at
// that moment, then a line feed. Its pieces: the text of cells that lead
// several lines (made once, see CellsText), cells of a Row, the values a
// record reader listed (JsonNode) and element numbers.
//
// Every line, and every text of cells that leads lines, is formed by a
// Line: started with the room its pieces may take (Room, the one bound),
// its pieces appended, then closed with the number of cells it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "CellHints.h"
#include "CopyBytes.h"
#include "ElementNumber.h"
#include "JsonDocument.h"
#include "Row.h"
#include "RowSpool.h"

class LineWriter {
public:
    // `ownDigits`: numbers of 16 or 17 digits written from their own digits
    // where that is proven (NumberText::Write).
    LineWriter(RowSpool& spool, bool stripTags, bool ownDigits = false)
        : m_spool(spool), m_stripTags(stripTags), m_ownDigits(ownDigits)
    {
    }

    bool StripTags() const { return m_stripTags; }
    // How many numbers were written from their own digits.
    uint64_t OwnDigits() const { return m_ownDigitsWritten; }

    // What a line is made of, as far as its room goes: bytes copied as
    // they stand (leads), the bytes of input its values were read from and
    // how many values (or cells) were made of them, element numbers, and
    // its cells.
    struct Pieces {
        size_t text = 0;
        size_t input = 0;
        size_t values = 0;
        size_t numbers = 0;
        size_t cells = 0;
    };
    // The room a line of `pieces` may take: the one bound every line is
    // started with. A string's cell at most doubles its text and adds its
    // quotes, a number's text grows by 32 at most, an element number takes
    // 20 bytes, and every cell a comma, the line a line feed.
    [[gnu::always_inline]] static constexpr size_t Room(const Pieces& pieces)
    {
        return pieces.text + 2 * pieces.input + 34 * pieces.values + kNumberRoom * pieces.numbers + pieces.cells +
               1;
    }
    static constexpr size_t kNumberRoom = 20;
    // The pieces of cells [from, to) of `row`: each non-empty cell a value
    // read from its text, or an element number.
    [[gnu::always_inline]] static Pieces CellPieces(const Row& row, size_t from, size_t to)
    {
        Pieces pieces;
        for (size_t i = from; i < to; ++i) {
            if (row[i].kind == Cell::Index) {
                ++pieces.numbers;
            } else if (row[i].kind != Cell::Empty) {
                pieces.input += row[i].size;
                ++pieces.values;
            }
        }
        return pieces;
    }

    // A line being formed: started with room for its pieces, which are
    // then appended in order; each returns the line, to append the next.
    class Line {
    public:
        [[gnu::always_inline]] Line& Text(std::string_view text)
        {
            m_out = CopyBytes(m_out, text.data(), text.size());
            return *this;
        }
        [[gnu::always_inline]] Line& Comma()
        {
            *m_out++ = ',';
            return *this;
        }
        [[gnu::always_inline]] Line& Commas(size_t count)
        {
            char* out = m_out;
            for (size_t i = 0; i < count; ++i)
                *out++ = ',';
            m_out = out;
            return *this;
        }
        [[gnu::always_inline]] Line& Number(uint64_t n)
        {
            m_out = ElementNumber::Write(m_out, n);
            return *this;
        }
        // Consecutive numbers (records of a sequence) cost a carry each.
        [[gnu::always_inline]] Line& CountedNumber(uint64_t n)
        {
            const std::string_view text = m_writer.m_numbers.Text(n);
            m_out = CopyBytes(m_out, text.data(), text.size());
            return *this;
        }
        // The cells of `count` values, each after a comma.
        [[gnu::always_inline]] Line& Values(const JsonNode* values, size_t count)
        {
            m_out = m_writer.Values(m_out, values, count);
            return *this;
        }
        // Cells [from, to) of `row`, each after a comma but the line's very
        // first (cell 0).
        Line& Cells(const Row& row, size_t from, size_t to)
        {
            m_out = m_writer.Cells(m_out, row, from, to);
            return *this;
        }
        // Closes a data line (Start) with its number of cells.
        [[gnu::always_inline]] void End(size_t cells)
        {
            *m_out++ = '\n';
            m_writer.m_spool.EndRow(m_out, uint32_t(cells));
        }
        // Closes a text (StartText): what was written.
        std::string_view Done() const { return {m_begin, size_t(m_out - m_begin)}; }

        // Made by Start and StartText, at a place with room for the line.
        [[gnu::always_inline]] Line(LineWriter& writer, char* begin) : m_writer(writer), m_begin(begin), m_out(begin) {}

    private:
        LineWriter& m_writer;
        char* m_begin;
        char* m_out;
    };

    // A data line of the table, with room for `pieces`.
    [[gnu::always_inline]] Line Start(const Pieces& pieces) { return Line(*this, m_spool.Reserve(Room(pieces))); }
    // The text of cells that lead lines (Line::Done), valid until the
    // next StartText.
    Line StartText(const Pieces& pieces)
    {
        // It grows to the largest room asked and stays: no filling each time.
        const size_t room = Room(pieces);
        if (m_text.size() < room)
            m_text.resize(room);
        return Line(*this, m_text.data());
    }

    // A line of `row`'s cells from `from` on, after `leads`, the text of
    // the cells before (made by CellsText); padded to `cells` cells.
    // `known`, when given, are pieces known to take at least the room of
    // the row's cells.
    void RowLine(const Row& row, size_t from, std::span<const std::string_view> leads, size_t cells,
                 const Pieces* known = nullptr);
    void RowLine(const Row& row, size_t from, std::string_view lead, size_t cells, const Pieces* known = nullptr)
    {
        RowLine(row, from, {&lead, 1}, cells, known);
    }
    // The text of cells [from, to) of `row`, as a line has them: each after
    // a comma but the line's first (StartText's).
    std::string_view CellsText(const Row& row, size_t from, size_t to);
    // The same, kept in `text` (an array's lead, which lasts).
    void CellsText(const Row& row, size_t from, size_t to, std::string& text);

    // The cell of a value.
    static Cell ValueCell(const JsonNode& value);

private:
    // The cells of `count` values, each after a comma.
    [[gnu::always_inline]] char* Values(char* out, const JsonNode* values, size_t count) const
    {
        // Read once: a write through `out` could change it, as far as the compiler knows.
        const bool strip = m_stripTags;
        for (const JsonNode* end = values + count; values < end; ++values) {
            *out++ = ',';
            out = Value(out, *values, strip);
        }
        return out;
    }
    char* WriteCell(char* out, const Cell& cell) const;
    // A number whose text form has to be made from its text.
    char* FormNumber(char* out, const char* text, size_t size, bool integer) const;
    char* Cells(char* out, const Row& row, size_t from, size_t to) const;
    // WriteCell(out, ValueCell(value)), with the common kinds of value
    // tested first and written inline.
    [[gnu::always_inline]] char* Value(char* out, const JsonNode& value, bool strip) const
    {
        if (value.type == JsonType::String && !strip && CellHints::QuoteReady(value)) {
            *out++ = '"';
            out = CopyBytes(out, value.text, value.size);
            *out++ = '"';
            return out;
        }
        if (value.type == JsonType::Number) {
            if (const size_t verbatim = CellHints::Verbatim(value))
                return CopyBytes(out, value.text, verbatim);
            return FormNumber(out, value.text, value.size, value.flags & JsonNode::kInteger);
        }
        if (value.type == JsonType::Bool)
            return (value.flags & JsonNode::kTrue) ? CopyBytes(out, "true", 4) : CopyBytes(out, "false", 5);
        if (value.type == JsonType::Null)
            return CopyBytes(out, "null", 4);
        return WriteCell(out, ValueCell(value));
    }

    RowSpool& m_spool;
    bool m_stripTags;
    bool m_ownDigits;
    // A count only: the lines written do not depend on it.
    mutable uint64_t m_ownDigitsWritten = 0;
    ElementNumber m_numbers;
    std::string m_text;  // see StartText
};
