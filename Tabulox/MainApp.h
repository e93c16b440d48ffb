// The desktop program's application object: its names and About texts, the
// busy cursor, and the start-up sequence (splash, then the main window).
#pragma once

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/string.h>

class MainApp : public wxApp {
public:
    MainApp();
    ~MainApp() override;

    bool OnInit() override;
    int OnExit() override;

    wxString m_programName;
    wxString m_companyName;
    wxString m_versionText;
    wxString m_copyright;
    wxString m_licence;
    wxString m_buildNote;
    wxString m_extraNote;
    wxString m_documentsDir;
    wxCursor m_busyCursor;

protected:
    wxAppTraits* CreateTraits() override;
};

wxDECLARE_APP(MainApp);
