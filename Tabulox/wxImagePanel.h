// A panel that paints a bitmap at its top left corner, or stretched over its
// whole client area; the About box uses it for its background.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class wxImagePanel : public wxPanel {
public:
    explicit wxImagePanel(wxWindow* parent);
    ~wxImagePanel() override;

    void SetBitmap(const wxBitmap& bitmap);
    void SetStretch(bool stretch);
    void OnPaint(wxPaintEvent& event);

    // The painting itself, on any device context of the panel's client size.
    void Draw(wxDC& dc, const wxSize& client) const;

private:
    wxBitmap m_bitmap;
    bool m_stretch;

    wxDECLARE_CLASS(wxImagePanel);
};
