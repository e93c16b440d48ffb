/*
 * Gives a save the table whole or cut to chosen columns. Choose turns the wanted names into a cell
 * order, which CopyLines hands to a LineRewriter set between the stored rows and the sink. With a
 * choice made, Names and Width rest on the last successful Choose, so it must run before them.
 */
#include "TableView.h"

#include <wx/log.h>

#include "ByteSink.h"
#include "Table.h"

bool TableView::Choose()
{
    if (!m_columns)
        return true;
    std::string missing;
    if (m_columns->Resolve(m_table.Headers(), m_chosen, missing)) {
        m_chosenNames = m_columns->Names();
        return true;
    }
    std::string closest;
    for (const std::string& header : ColumnChoice::Closest(m_table.Headers(), missing, 3))
        closest += (closest.empty() ? "\"" : ", \"") + header + "\"";
    wxLogError("Error - No column named \"%s\" in the table (the closest: %s):\n%s", wxString::FromUTF8(missing),
               wxString::FromUTF8(closest), m_source);
    return false;
}

const std::vector<std::string>& TableView::Names() const
{
    return m_columns ? m_chosenNames : m_table.Headers();
}

uint32_t TableView::Width() const
{
    return m_columns ? uint32_t(m_chosenNames.size()) : m_table.MaxColumns();
}

namespace {
// Lines rewritten on their way to a sink.
class RewritingSink : public ByteSink {
public:
    RewritingSink(ByteSink& sink, const CellOrder& order) : m_rewriter(sink, order, 0) {}
    bool Write(const char* data, size_t size) override { return m_rewriter.Feed(data, size); }
    bool Flush() override { return m_rewriter.Finish(); }

private:
    LineRewriter m_rewriter;
};
}  // namespace

bool TableView::CopyLines(ByteSink& sink)
{
    if (!m_columns)
        return m_table.Rows().CopyTo(sink, m_table.MaxColumns());
    // Not widened first: a cell a line does not have is empty when chosen.
    RewritingSink chosen(sink, m_chosen);
    // Flush lets the rewriter finish what it was fed, so it comes after the last line and is
    // skipped when copying failed.
    return m_table.Rows().CopyTo(chosen, 0) && chosen.Flush();
}
