// The preview of one input file: its first rows in a grid under the header
// line, with their count and whether the file goes on; or the messages of
// a file that could not be read. Shows a PreviewTable, nothing more.
#pragma once

#include <wx/dialog.h>

class PreviewTable;
class wxGrid;

class PreviewDialog : public wxDialog {
public:
    // Columns are sized to their contents up to this width, in pixels.
    static constexpr int kMaxColumnWidth = 300;

    PreviewDialog(wxWindow* parent, const wxString& path, const PreviewTable& table);

    // What the line above the grid says.
    static wxString Summary(const PreviewTable& table);

    wxGrid* m_grid = nullptr;  // none when the file gave no table

private:
    wxWindow* CreateGrid(const PreviewTable& table);
    wxWindow* CreateMessages(const PreviewTable& table);
    void SizeColumns(const PreviewTable& table);
};
