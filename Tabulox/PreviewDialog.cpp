#include "PreviewDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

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
    sizer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* close = new wxButton(this, wxID_CLOSE);
    sizer->Add(close, 0, wxALIGN_RIGHT | wxALL, 10);
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);
    close->SetDefault();
    SetSizerAndFit(sizer);
    CentreOnParent();
}

wxString PreviewDialog::Summary(const PreviewTable& table)
{
    if (!table.Loaded())
        return "This file gives no table:";
    const size_t rows = table.Rows().size();
    const size_t columns = table.Columns();
    const wxString counts = wxString::Format("%zu %s, %zu %s", rows, rows == 1 ? "row" : "rows", columns,
                                             columns == 1 ? "column" : "columns");
    if (!table.More())
        return counts + ": the whole file.";
    return "First " + counts + ": the file goes on beyond them.\n"
           "Columns that appear only further on in the file are not shown.";
}

wxWindow* PreviewDialog::CreateGrid(const PreviewTable& table)
{
    m_grid = new wxGrid(this, wxID_ANY);
    m_grid->CreateGrid(int(table.Rows().size()), int(table.Columns()), wxGrid::wxGridSelectCells);
    m_grid->EnableEditing(false);
    m_grid->DisableDragRowSize();
    for (size_t column = 0; column < table.Header().size(); ++column)
        m_grid->SetColLabelValue(int(column), table.Header()[column]);
    for (size_t column = table.Header().size(); column < table.Columns(); ++column)
        m_grid->SetColLabelValue(int(column), wxString());
    for (size_t row = 0; row < table.Rows().size(); ++row)
        for (size_t column = 0; column < table.Rows()[row].size(); ++column)
            m_grid->SetCellValue(int(row), int(column), table.Rows()[row][column]);
    m_grid->SetRowLabelSize(wxGRID_AUTOSIZE);
    m_grid->AutoSizeColumns(false);
    for (int column = 0; column < m_grid->GetNumberCols(); ++column)
        m_grid->SetColSize(column, std::min(m_grid->GetColSize(column), kMaxColumnWidth));
    // Room for a good part of the table, never more than most screens hold.
    m_grid->SetMinSize(wxSize(std::min(m_grid->GetBestSize().x + 20, 900), 420));
    return m_grid;
}

wxWindow* PreviewDialog::CreateMessages(const PreviewTable& table)
{
    wxString text;
    for (const wxString& message : table.Messages())
        text << message << (message.EndsWith("\n") ? "" : "\n");
    auto* messages = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxSize(500, 160),
                                    wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    return messages;
}
