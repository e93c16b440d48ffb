// LineWriter: writes the table's data lines into its RowSpool; every line
// of the table is made here. A line is its cells, each but the first after
// a comma, then the commas of the empty cells up to the table's width at
// that moment, then a line feed. Its pieces: the text of cells that lead
// several lines (made once, see CellsText), cells of a Row, the values a
// record reader listed (JsonNode) and element numbers.
//
// A line is written at the pointer Begin gives, which has room for the
// bytes asked; End closes it with the number of cells it has.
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

    char* Begin(size_t room) { return m_spool.Reserve(room); }
    void End(char* out, size_t cells)
    {
        *out++ = '\n';
        m_spool.EndRow(out, uint32_t(cells));
    }

    // A line of `row`'s cells from `from` on, after `leads`, the text of
    // the cells before (made by CellsText); padded to `cells` cells. `room`,
    // when not 0, is known to be enough.
    void RowLine(const Row& row, size_t from, std::span<const std::string_view> leads, size_t cells,
                 size_t room = 0);
    void RowLine(const Row& row, size_t from, std::string_view lead, size_t cells, size_t room = 0)
    {
        RowLine(row, from, {&lead, 1}, cells, room);
    }
    // The text of cells [from, to) of `row`, as a line has them: each after
    // a comma but the line's first.
    void CellsText(const Row& row, size_t from, size_t to, std::string& text) const;

    // Pieces of a line, each returning the end of what it wrote.
    static char* Text(char* out, std::string_view text) { return CopyBytes(out, text.data(), text.size()); }
    static char* Number(char* out, uint64_t n) { return ElementNumber::Write(out, n); }
    // Consecutive numbers (records of a sequence) cost a carry each.
    char* CountedNumber(char* out, uint64_t n)
    {
        const std::string_view text = m_numbers.Text(n);
        return CopyBytes(out, text.data(), text.size());
    }
    static char* Commas(char* out, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            *out++ = ',';
        return out;
    }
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
    // Room the text of a cell or value may take.
    size_t Room(const Cell& cell) const;
    // Room a line of `cells` cells may take when formed from `values`
    // values read from `text` bytes of input (and element numbers), not
    // counting a lead: a string's cell at most doubles its text and adds
    // its quotes, a number's text grows by 32 at most, two element numbers
    // take 20 bytes each, and every cell a comma, the line a line feed.
    static constexpr size_t LineRoom(size_t text, size_t values, size_t cells)
    {
        return 2 * text + 34 * values + 2 * kNumberRoom + cells + 1;
    }
    static constexpr size_t kNumberRoom = 20;

    // The cell of a value.
    static Cell ValueCell(const JsonNode& value);

private:
    char* WriteCell(char* out, const Cell& cell) const;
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
        if (value.type == JsonType::Number)
            if (const size_t verbatim = CellHints::Verbatim(value))
                return CopyBytes(out, value.text, verbatim);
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
};
