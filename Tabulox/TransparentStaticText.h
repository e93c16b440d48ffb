// A static text that paints only its letters, in its own font and colour,
// so the picture its parent paints stays visible around them.
#pragma once

#include <wx/stattext.h>

class TransparentStaticText : public wxStaticText {
public:
    TransparentStaticText();
    TransparentStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                          const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = 0,
                          const wxString& name = wxStaticTextNameStr);

    virtual void OnPaint(wxPaintEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(TransparentStaticText);
    wxDECLARE_EVENT_TABLE();
};
