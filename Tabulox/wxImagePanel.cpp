/*
 * The setters only store their value and call Refresh(), so a new bitmap or stretch flag shows at
 * the next paint event, when OnPaint passes Draw the client size.
 */
#include "wxImagePanel.h"

#include <wx/dcclient.h>
#include <wx/intl.h>

wxIMPLEMENT_CLASS(wxImagePanel, wxPanel);

wxImagePanel::wxImagePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
              _("ImagePanel")),
      m_bitmap(wxNullBitmap),
      m_stretch(false)
{
    Bind(wxEVT_PAINT, &wxImagePanel::OnPaint, this);
}

wxImagePanel::~wxImagePanel() = default;

void wxImagePanel::SetBitmap(const wxBitmap& bitmap)
{
    m_bitmap = bitmap;
    Refresh();
}

void wxImagePanel::SetStretch(bool stretch)
{
    m_stretch = stretch;
    Refresh();
}

void wxImagePanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc, GetClientSize());
}

// Unbuffered. Scaling happens while drawing; no scaled copy is kept, the
// background bitmap is tiny.
void wxImagePanel::Draw(wxDC& dc, const wxSize& client) const
{
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
    if (!m_bitmap.IsOk())
        return;
    // A 10 by 20 bitmap on a 200 by 100 client gets scales 20 and 5, so proportions are not kept.
    if (m_stretch && m_bitmap.GetWidth() > 0 && m_bitmap.GetHeight() > 0)
        dc.SetUserScale(double(client.x) / m_bitmap.GetWidth(),
                        double(client.y) / m_bitmap.GetHeight());
    dc.DrawBitmap(m_bitmap, 0, 0, false);
    // The context belongs to the caller: later drawing on it starts at scale 1, whatever it was
    // before.
    dc.SetUserScale(1.0, 1.0);
}
