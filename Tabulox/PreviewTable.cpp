/*
 * Loads the file into a CSVStore, has the store write its CSV text, and parses that text back into
 * header and rows, so the preview shows what the options would produce. While Load runs, logged
 * messages are collected in m_messages instead of being displayed. A failed load leaves the header
 * empty, which is how Loaded() tells the two cases apart.
 */
#include "PreviewTable.h"

#include <algorithm>
#include <string_view>

#include <wx/log.h>

#include "CSVStore.h"
#include "CsvReader.h"

namespace {

// Takes every message logged while it lives, instead of the program's
// target, which would show them in boxes of their own.
class MessageList : public wxLog {
public:
    explicit MessageList(std::vector<wxString>& messages)
        : m_messages(messages), m_previous(wxLog::SetActiveTarget(this))
    {
    }
    ~MessageList() override { wxLog::SetActiveTarget(m_previous); }
    // A copy would put the previous target back a second time.
    MessageList(const MessageList&) = delete;
    MessageList& operator=(const MessageList&) = delete;

protected:
    void DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) override
    {
        m_messages.push_back(text);
    }

private:
    std::vector<wxString>& m_messages;
    wxLog* m_previous;
};

std::vector<wxString> Wide(const std::vector<std::string>& cells)
{
    std::vector<wxString> wide;
    wide.reserve(cells.size());
    for (const std::string& cell : cells)
        wide.push_back(wxString::FromUTF8(cell));
    return wide;
}

}  // namespace

bool PreviewTable::Load(const wxString& path, const BatchOptions& options, size_t rows)
{
    *this = PreviewTable();
    // Created after the reset above and alive until return, so the errors logged below are
    // collected too.
    MessageList messages(m_messages);
    CSVStore store;
    store.SetDialect(options.dialect);
    // Stops the reading once the rows are there; the load then succeeds
    // with what it holds.
    store.SetProgress([&store, rows](uint64_t, uint64_t) { return store.RowCount() < rows; });
    if (!store.LoadJSONFile(path, options.stripHtml)) {
        wxLogError("Failed to load JSON file:\n%s", path);
        return false;
    }
    if (!store.m_hasData) {
        wxLogError("No JSON contents to save:\n%s", path);
        return false;
    }
    if (options.simpleHeaders)
        store.SimplifyHeaders();
    TakeText(store.CSVText(), options.dialect.delimiter, rows);
    // A load stopped at exactly `rows` rows leaves no further record in the text, so the store's
    // own stop counts as well.
    m_more = m_more || store.Stopped();
    return true;
}

void PreviewTable::TakeText(const std::string& csv, char delimiter, size_t rows)
{
    std::string_view text = csv;
    // Left in, the byte-order mark would become part of the first column's name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    CsvReader reader(text, delimiter);
    std::vector<std::string> cells;
    if (reader.Next(cells))
        m_header = Wide(cells);
    m_columns = m_header.size();
    // The count is tested first, so no record is read and lost at the limit; the read after the
    // loop then finds whether one is left.
    while (m_rows.size() < rows && reader.Next(cells)) {
        m_rows.push_back(Wide(cells));
        m_columns = std::max(m_columns, cells.size());
    }
    m_more = reader.Next(cells);
}

// Moves `at` through the text piece by piece. "-12.5e+3" passes; "", "+5", "1." and "1e" fail for
// want of digits.
bool PreviewTable::IsNumber(const wxString& cell)
{
    const std::string text = cell.utf8_string();
    size_t at = 0;
    const auto has = [&](char c) { return at < text.size() && text[at] == c; };
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > start;
    };
    at += has('-');
    if (!digits())
        return false;
    if (has('.') && (++at, !digits()))
        return false;
    if (has('e') || has('E')) {
        ++at;
        at += has('+') || has('-');
        if (!digits())
            return false;
    }
    // Anything left over refuses the cell: "12 kg" stops at 2 of 5.
    return at == text.size();
}
