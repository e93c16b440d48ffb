#include "CsvReader.h"

CsvReader::CsvReader(std::string_view text, char delimiter) : m_text(text), m_delimiter(delimiter) {}

bool CsvReader::Next(std::vector<std::string>& cells)
{
    cells.clear();
    if (m_at >= m_text.size())
        return false;
    for (;;) {
        std::string cell;
        if (m_at < m_text.size() && m_text[m_at] == '"')
            ReadQuoted(cell);
        // A bare cell, or whatever follows a closing quote, up to the cell's end.
        size_t end = m_at;
        while (end < m_text.size() && m_text[end] != m_delimiter && m_text[end] != '\n')
            ++end;
        cell.append(m_text.substr(m_at, end - m_at));
        m_at = end;
        const bool recordEnds = m_at == m_text.size() || m_text[m_at] == '\n';
        if (recordEnds && !cell.empty() && cell.back() == '\r')
            cell.pop_back();  // CR LF
        cells.push_back(std::move(cell));
        if (m_at == m_text.size())
            return true;
        ++m_at;
        if (recordEnds)
            return true;
    }
}

// From the opening quote to the closing one; a quote left open takes the
// rest of the text.
void CsvReader::ReadQuoted(std::string& cell)
{
    ++m_at;
    for (;;) {
        const size_t quote = m_text.find('"', m_at);
        if (quote == std::string_view::npos) {
            cell.append(m_text.substr(m_at));
            m_at = m_text.size();
            return;
        }
        cell.append(m_text.substr(m_at, quote - m_at));
        m_at = quote + 1;
        if (m_at == m_text.size() || m_text[m_at] != '"')
            return;
        cell.push_back('"');
        ++m_at;
    }
}
