#include "SheetXml.h"

#include <array>

#include "WorkbookParts.h"

namespace {

// What a byte of text becomes: 0 itself, 1 an entity, 2 an escape.
constexpr std::array<uint8_t, 256> MakeClasses()
{
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 0x20; ++c)
        classes[size_t(c)] = 2;
    classes['\t'] = classes['\n'] = 0;
    classes['&'] = classes['<'] = classes['>'] = 1;
    return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

void AppendText(std::string& xml, std::string_view text)
{
    const char* start = text.data();
    const char* end = start + text.size();
    for (const char* p = start; p < end; ++p) {
        const uint8_t kind = kClasses[static_cast<unsigned char>(*p)];
        if (kind == 0)
            continue;
        xml.append(start, p);
        start = p + 1;
        if (kind == 2) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const unsigned char c = static_cast<unsigned char>(*p);
            const char escape[] = {'_', 'x', '0', '0', kHex[c >> 4], kHex[c & 15], '_'};
            xml.append(escape, sizeof escape);
        } else {
            xml.append(*p == '&' ? "&amp;" : *p == '<' ? "&lt;" : "&gt;");
        }
    }
    xml.append(start, end);
}

// White space the reader would drop at either end of a text unless told to
// keep it (the other white space characters are written as escapes).
bool Space(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// A number's text as Excel reads it back to the same value: the table's
// own text, but 0 for every form of zero.
std::string_view NumberText(std::string_view csv, double value)
{
    return value == 0 ? std::string_view("0") : csv;
}

}  // namespace

SheetXml::SheetXml(uint32_t columns)
{
    m_columns.reserve(columns);
    for (uint32_t column = 0; column < columns; ++column)
        m_columns.push_back("<c r=\"" + WorkbookParts::ColumnName(column));
}

void SheetXml::StartRow(uint64_t number)
{
    m_row = std::to_string(number);
    m_rowStart = "<row r=\"" + m_row + "\">";
    m_plainEnd = m_row + "\"";
    m_boldEnd = m_row + "\" s=\"1\"";
    m_open = false;
}

void SheetXml::Reference(std::string& xml, uint32_t column, bool bold)
{
    if (!m_open) {
        xml.append(m_rowStart);
        m_open = true;
    }
    xml.append(m_columns[column]).append(bold ? m_boldEnd : m_plainEnd);
}

void SheetXml::Cell(std::string& xml, uint32_t column, const WorkbookCell& cell, std::string_view csv, bool bold)
{
    switch (cell.kind) {
    case WorkbookCell::Kind::Empty:
        return;
    case WorkbookCell::Kind::Number:
        Reference(xml, column, bold);
        xml.append("><v>").append(NumberText(csv, cell.number)).append("</v></c>");
        return;
    case WorkbookCell::Kind::Boolean:
        Reference(xml, column, bold);
        xml.append(cell.boolean ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
        return;
    case WorkbookCell::Kind::Text:
        break;
    }
    Reference(xml, column, bold);
    // Space at either end is kept by the reader only when marked so; a
    // control character there is an escape, no space.
    const std::string_view text = cell.text;
    const bool spaced = Space(text.front()) || Space(text.back());
    xml.append(spaced ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
    AppendText(xml, text);
    xml.append("</t></is></c>");
}

void SheetXml::EndRow(std::string& xml)
{
    if (m_open)
        xml.append("</row>");
    m_open = false;
}
