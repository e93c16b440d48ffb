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
    // The grid is as large as the table, within these limits, in pixels.
    static constexpr int kMaxGridWidth = 900;
    static constexpr int kMaxGridHeight = 420;

    PreviewDialog(wxWindow* parent, const wxString& path, const PreviewTable& table);

    // What the line above the grid says.
    static wxString Summary(const PreviewTable& table);

    // The grid's height for its header line and `rows` rows, with a
    // horizontal scroll bar's room when it has one; at most kMaxGridHeight.
    static int GridHeight(int labelHeight, int rows, int rowHeight, int scrollbarHeight);

    wxGrid* m_grid = nullptr;  // none when the file gave no table

private:
    static constexpr int kScrollbarRoom = 20;  // beside the rows, when they do not all fit
    static constexpr int kGridBorder = 2;

    wxWindow* CreateGrid(const PreviewTable& table);
    wxWindow* CreateMessages(const PreviewTable& table);
    void SizeColumns(const PreviewTable& table);
};
