#include "MainApp.h"

#include <wx/convauto.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "AboutDialog.h"
#include "MainFrame.h"
#include "MyAppTraits.h"

namespace {
// Animated busy cursor of Windows; elsewhere the file is absent and the
// stock hourglass is used.
const wxString kBusyCursorFile = "c:\\windows\\cursors\\aero_busy.ani";
}  // namespace

MainApp::MainApp()
    : m_programName("Tabulox"),
      m_companyName("Kestrava Software"),
      m_versionText("Tabulox version 1.7"),
      m_copyright(wxString::FromUTF8("\xC2\xA9 2026 Kestrava Software")),
      m_licence("Licensed under the MIT licence")
{
}

MainApp::~MainApp() = default;

// The library is not asked to parse the command line, so no switch is ever
// refused; its arguments are only read as files to open once the window is up.
bool MainApp::OnInit()
{
    wxConvAuto::SetFallbackEncoding(wxFONTENCODING_SYSTEM);
    SetVendorName(m_companyName);
    SetVendorDisplayName(m_companyName);
    SetAppName(m_programName);
    SetAppDisplayName(m_programName);
    m_documentsDir = wxStandardPaths::Get().GetAppDocumentsDir();
    // The output options chosen in the Options menu are kept in
    // ~/.config/Tabulox.conf rather than in a dot file of the home folder.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);

    auto* frame = new MainFrame;
    SetTopWindow(frame);
    frame->m_inputFolder = m_documentsDir;

    // Checking first keeps a missing file from logging an error at start.
    if (wxFileExists(kBusyCursorFile))
        m_busyCursor = wxCursor(kBusyCursorFile, wxBITMAP_TYPE_ANI, 0, 0);
    if (!m_busyCursor.IsOk())
        m_busyCursor = *wxHOURGLASS_CURSOR;

    wxLog::FlushActive();

    AboutDialog splash(frame, m_programName, m_versionText, m_copyright, m_licence,
                       m_buildNote, m_extraNote);
    splash.m_splash = true;
    splash.ShowModal();
    frame->Show(true);

    wxArrayString files;
    for (int i = 1; i < argc; ++i)
        files.Add(argv[i]);
    if (!files.empty())
        frame->OpenFiles(files);
    return true;
}

int MainApp::OnExit()
{
    return wxApp::OnExit();
}

wxAppTraits* MainApp::CreateTraits()
{
    return new MyAppTraits;
}
