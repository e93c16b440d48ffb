/*
 * Builds a dialog that stacks the file's path, a summary line, a body and a Close button. The body
 * is a grid when the table loaded, otherwise a text box holding the messages. The grid path works
 * in order: cells and labels are filled in, the columns are measured from them, and the resulting
 * width and height become the grid's minimum size, from which the dialog takes its own.
 */
#include "PreviewDialog.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "NumberAlignment.h"
#include "PreviewTable.h"

PreviewDialog::PreviewDialog(wxWindow* parent, const wxString& path, const PreviewTable& table)
    : wxDialog(parent, wxID_ANY, "Preview - " + wxFileName(path).GetFullName(), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* pathLabel = new wxStaticText(this, wxID_ANY, path, wxDefaultPosition, wxDefaultSize,
                                       wxST_ELLIPSIZE_MIDDLE);
    sizer->Add(pathLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, Summary(table)), 0, wxEXPAND | wxALL, 10);
    wxWindow* body = table.Loaded() ? CreateGrid(table) : CreateMessages(table);
    // Proportion 1 gives the body the extra height when the user enlarges the dialog; the other
    // items keep theirs.
    sizer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* close = new wxButton(this, wxID_CLOSE);
    sizer->Add(close, 0, wxALIGN_RIGHT | wxALL, 10);
    // There is no OK or Cancel button, so Escape is pointed at Close.
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);
    close->SetDefault();
    // Fits the dialog to its children, so it comes after the last Add; centring then uses the
    // final size.
    SetSizerAndFit(sizer);
    CentreOnParent();
}

wxString PreviewDialog::Summary(const PreviewTable& table)
{
    if (!table.Loaded())
        return "This file gives no table:";
    const size_t rows = table.Rows().size();
    const size_t columns = table.Columns();
    // One row of three columns reads "1 row, 3 columns".
    const wxString counts = wxString::Format("%zu %s, %zu %s", rows, rows == 1 ? "row" : "rows", columns,
                                             columns == 1 ? "column" : "columns");
    if (!table.More())
        return counts + ": the whole file.";
    return "First " + counts + ": the file goes on beyond them.\n"
           "Columns that appear only further on in the file are not shown.";
}

wxWindow* PreviewDialog::CreateGrid(const PreviewTable& table)
{
    // Set before SizeColumns, which works on m_grid; in the messages case it stays null.
    m_grid = new wxGrid(this, wxID_ANY);
    m_grid->CreateGrid(int(table.Rows().size()), int(table.Columns()), wxGrid::wxGridSelectCells);
    m_grid->EnableEditing(false);
    m_grid->DisableDragRowSize();
    for (size_t column = 0; column < table.Header().size(); ++column)
        m_grid->SetColLabelValue(int(column), table.Header()[column]);
    // Rows can be wider than the header. A header of 2 names with a row of 5 cells leaves columns
    // 2 to 4 without a name, and the grid would label them with letters of its own.
    for (size_t column = table.Header().size(); column < table.Columns(); ++column)
        m_grid->SetColLabelValue(int(column), wxString());
    // Rows may be shorter than the grid is wide; the cells they lack stay empty.
    for (size_t row = 0; row < table.Rows().size(); ++row)
        for (size_t column = 0; column < table.Rows()[row].size(); ++column)
            m_grid->SetCellValue(int(row), int(column), table.Rows()[row][column]);
    // The grid's table takes ownership of the provider and deletes it.
    m_grid->GetTable()->SetAttrProvider(new NumberAlignment(table));
    m_grid->SetRowLabelSize(wxGRID_AUTOSIZE);
    // Needs the labels and cells in place, and must come before GetBestSize, which adds up the
    // column widths.
    SizeColumns(table);
    // Room for the table, never more than most screens hold: the width of
    // its columns and a vertical scroll bar's, and the height of its rows
    // and, when the columns are cut, a horizontal scroll bar's.
    const int width = m_grid->GetBestSize().x + kScrollbarRoom;
    // A best width of 1000 makes 1020 with the scroll bar's room; that is cut to 900, so the
    // height gains a horizontal bar. At 900 or less nothing is added.
    const int scrollbar = width > kMaxGridWidth ? wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_grid) : 0;
    m_grid->SetMinSize(wxSize(std::min(width, kMaxGridWidth),
                              GridHeight(m_grid->GetColLabelSize(), m_grid->GetNumberRows(),
                                         m_grid->GetDefaultRowSize(), scrollbar)));
    return m_grid;
}

int PreviewDialog::GridHeight(int labelHeight, int rows, int rowHeight, int scrollbarHeight)
{
    // With a label of 30 and rows of 20, 10 rows give 30 + 200 + 0 + 2 = 232, while 200 rows would
    // give 4032 and are held to 420.
    return std::min(labelHeight + rows * rowHeight + scrollbarHeight + kGridBorder, kMaxGridHeight);
}

// Each column as wide as its name and its widest cells, within the limit.
// Only the name and the few longest texts of a column are measured: the
// grid's own sizing measures every cell, seconds for a table of a thousand
// columns.
void PreviewDialog::SizeColumns(const PreviewTable& table)
{
    // More than one text is measured because the longest in characters need not be the widest in
    // pixels.
    constexpr size_t kMeasured = 3;
    constexpr int kPadding = 12;
    wxClientDC dc(m_grid);
    for (size_t column = 0; column < table.Columns(); ++column) {
        // Pointers into the table's own cells, which do not change here, so no text is copied.
        std::vector<const wxString*> texts;
        for (const std::vector<wxString>& row : table.Rows())
            if (column < row.size())
                texts.push_back(&row[column]);
        // A column may have fewer than three cells, or none; the sort and the loop below must not
        // run past them.
        const size_t measured = std::min(kMeasured, texts.size());
        std::partial_sort(texts.begin(), texts.begin() + measured, texts.end(),
                          [](const wxString* a, const wxString* b) { return a->length() > b->length(); });
        // Set again for each column, since the label's measuring below switches the font.
        dc.SetFont(m_grid->GetDefaultCellFont());
        int width = m_grid->GetColMinimalAcceptableWidth();
        for (size_t i = 0; i < measured; ++i)
            width = std::max(width, dc.GetMultiLineTextExtent(*texts[i]).x + kPadding);
        dc.SetFont(m_grid->GetLabelFont());
        // Multi-line extents take the widest line of a text that holds line feeds.
        width = std::max(width, dc.GetMultiLineTextExtent(m_grid->GetColLabelValue(int(column))).x + kPadding);
        m_grid->SetColSize(int(column), std::min(width, kMaxColumnWidth));
    }
}

wxWindow* PreviewDialog::CreateMessages(const PreviewTable& table)
{
    wxString text;
    // Adds a line feed only where a message lacks one, so each starts on its own line without
    // blank lines between.
    for (const wxString& message : table.Messages())
        text << message << (message.EndsWith("\n") ? "" : "\n");
    auto* messages = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxSize(500, 160),
                                    wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    return messages;
}
