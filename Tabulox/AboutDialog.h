// The About box: version, build line, pictures, maker and licence over a
// blue gradient. Set m_splash before ShowModal to show it for one second
// without its OK button, as the start-up splash.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>

class TransparentStaticText;
class wxImagePanel;

class AboutDialog : public wxDialog {
public:
    AboutDialog(wxWindow* parent, wxString programName, wxString versionText,
                wxString copyright, wxString licence, wxString buildNote,
                wxString extraNote);
    ~AboutDialog() override;

    bool m_splash;

private:
    void CreateControls();
    TransparentStaticText* AddLine(const wxString& text, bool centred,
                                   const wxColour& colour, int pointSize, wxFontWeight weight);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnTimer(wxTimerEvent& event);

    TransparentStaticText* m_versionLabel;
    TransparentStaticText* m_copyrightLabel;
    TransparentStaticText* m_licenceLabel;
    TransparentStaticText* m_buildLabel;
    wxImagePanel* m_imagePanel;
    wxTimer* m_timer;
    wxButton* m_okButton;
    wxString m_buildText;
    wxString m_versionText;
    wxString m_copyright;
    wxString m_licence;
    wxString m_extraNote;

    wxDECLARE_EVENT_TABLE();
};
