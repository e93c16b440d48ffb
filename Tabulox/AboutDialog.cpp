/*
 * Builds the complete window in the constructor and sizes it once from its sizers, so every text
 * has to be in its member before CreateControls runs. The constructor only creates the timer.
 * OnInitDialog, which runs when the dialog is about to be shown, reads m_splash and starts the
 * timer, so the flag still counts when set between construction and ShowModal. A splash then ends
 * through OnTimer, an ordinary About box through its OK button, and both give wxID_OK.
 */
#include "AboutDialog.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "AboutText.h"
#include "ProgramImages.h"
#include "TransparentStaticText.h"
#include "wxImagePanel.h"

namespace {
// The timer and the event table have to share this id, or OnTimer is never reached.
const int ID_TIMER = wxNewId();
const int kSplashMilliseconds = 1000;
const wxString kMakerLine = "by KESTRAVA SOFTWARE";
const wxString kWebAddress = "www.kestrava.example";
const wxColour kVersionColour(255, 255, 0);
const wxColour kBuildColour(200, 200, 0);
const wxColour kMakerColour(0, 128, 255);
const wxColour kLicenceColour(0, 187, 85);
}  // namespace

wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_INIT_DIALOG(AboutDialog::OnInitDialog)
    EVT_TIMER(ID_TIMER, AboutDialog::OnTimer)
wxEND_EVENT_TABLE()

AboutDialog::AboutDialog(wxWindow* parent, wxString programName, wxString versionText,
                         wxString copyright, wxString licence, wxString buildNote,
                         wxString extraNote)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_splash(false),
      m_versionLabel(nullptr),
      m_copyrightLabel(nullptr),
      m_licenceLabel(nullptr),
      m_buildLabel(nullptr),
      m_imagePanel(nullptr),
      m_timer(nullptr),
      m_okButton(nullptr)
{
    // CreateControls reads these members as it makes the labels; a text assigned after it would
    // not appear.
    m_buildText = AboutText::BuildLine(AboutText::Platform(), buildNote);
    m_versionText = versionText;
    m_copyright = copyright;
    m_licence = licence;
    m_extraNote = extraNote;
    CreateControls();
    SetIcon(ProgramIcon("programicon"));
    SetTitle(AboutText::Title(programName));
    m_timer = new wxTimer(this, ID_TIMER);
    m_splash = false;
}

// The labels held in members go first, before the base class tears down the
// rest of the window tree.
AboutDialog::~AboutDialog()
{
    // Null once OnTimer has run, and then the delete does nothing.
    delete m_timer;
    m_timer = nullptr;
    // Pointers to the members, so that each can be cleared as well. Destroy takes a label out of
    // its parent's list of children, so the base class does not delete it a second time.
    for (TransparentStaticText** label :
         {&m_licenceLabel, &m_versionLabel, &m_copyrightLabel, &m_buildLabel}) {
        if (*label)
            (*label)->Destroy();
        *label = nullptr;
    }
}

// Makes a label as a child of m_imagePanel, which must exist by now. The label is not placed: the
// caller has to add it to a sizer. Centring shows only where the sizer makes the label wider than
// its text, as wxEXPAND does for the licence and the extra note.
TransparentStaticText* AboutDialog::AddLine(const wxString& text, bool centred,
                                            const wxColour& colour, int pointSize,
                                            wxFontWeight weight)
{
    long style = wxTRANSPARENT_WINDOW;
    if (centred)
        style |= wxALIGN_CENTRE;
    auto* line = new TransparentStaticText(m_imagePanel, wxID_ANY, text, wxDefaultPosition,
                                           wxDefaultSize, style);
    line->SetForegroundColour(colour);
    line->SetFont(wxFont(pointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false,
                         "MS Sans Serif", wxFONTENCODING_DEFAULT));
    return line;
}

void AboutDialog::CreateControls()
{
    auto* topSizer = new wxBoxSizer(wxHORIZONTAL);
    m_imagePanel = new wxImagePanel(this);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);

    // Two columns, filled row by row in the order of the Add calls: picture and title block first,
    // then logo and maker block. Another order would move them to other cells.
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);

    auto* picture = new wxStaticBitmap(m_imagePanel, wxID_ANY, ProgramImage("programiconbmp"));
    // The sizer reckons with this size, whatever the bitmap measures.
    picture->SetMinSize(wxSize(32, 32));
    grid->Add(picture, 0, wxALL | wxALIGN_CENTRE, 15);

    auto* titleBlock = new wxBoxSizer(wxVERTICAL);
    m_versionLabel = AddLine(m_versionText, false, kVersionColour, 10, wxFONTWEIGHT_BOLD);
    titleBlock->Add(m_versionLabel, 0, wxTOP, 5);
    m_buildLabel = AddLine(m_buildText, false, kBuildColour, 6, wxFONTWEIGHT_NORMAL);
    titleBlock->Add(m_buildLabel, 0, wxTOP, 4);
    grid->Add(titleBlock, 0, wxALL, 10);

    auto* logo = new wxStaticBitmap(m_imagePanel, wxID_ANY, ProgramImage("makerlogo"));
    logo->SetMinSize(wxSize(60, 62));
    grid->Add(logo, 0, wxLEFT | wxRIGHT | wxALIGN_CENTRE_HORIZONTAL, 20);

    auto* makerBlock = new wxBoxSizer(wxVERTICAL);
    makerBlock->Add(AddLine(kMakerLine, false, kMakerColour, 8, wxFONTWEIGHT_NORMAL), 0,
                    wxBOTTOM, 5);
    makerBlock->Add(AddLine(kWebAddress, false, kMakerColour, 8, wxFONTWEIGHT_NORMAL), 0,
                    wxBOTTOM, 5);
    m_copyrightLabel = AddLine(m_copyright, false, kMakerColour, 8, wxFONTWEIGHT_NORMAL);
    makerBlock->Add(m_copyrightLabel, 0, wxBOTTOM, 0);
    grid->Add(makerBlock, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTRE_HORIZONTAL, 15);

    panelSizer->Add(grid, 0, wxTOP | wxRIGHT | wxALIGN_CENTRE, 10);

    // Without a note no label is added, so its border leaves no gap above the licence.
    if (!m_extraNote.empty())
        panelSizer->Add(AddLine(m_extraNote, true, kMakerColour, 8, wxFONTWEIGHT_NORMAL), 1,
                        wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    m_licenceLabel = AddLine(m_licence, true, kLicenceColour, 8, wxFONTWEIGHT_NORMAL);
    panelSizer->Add(m_licenceLabel, 1, wxEXPAND | wxALL, 10);

    // With an empty label, wxWidgets supplies the stock text for wxID_OK.
    m_okButton = new wxButton(m_imagePanel, wxID_OK, wxString());
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(m_okButton);
    // Has to follow the last AddButton: the button is put into the sizer only here.
    buttons->Realize();
    panelSizer->Add(buttons, 1, wxALL | wxALIGN_CENTRE, 10);

    m_imagePanel->SetBitmap(ProgramImage("aboutback"));
    m_imagePanel->SetStretch(true);

    // Sizes from the inside out: the panel is fitted to its content, then the dialog to the panel.
    // A control added after this would not be counted in the window's size.
    m_imagePanel->SetSizer(panelSizer);
    m_imagePanel->Layout();
    panelSizer->Fit(m_imagePanel);
    topSizer->Add(m_imagePanel, 1, wxEXPAND | wxALL, 0);
    SetSizer(topSizer);
    Layout();
    topSizer->Fit(this);
}

// The size was computed with the OK button present and stays as it is.
void AboutDialog::OnInitDialog(wxInitDialogEvent& event)
{
    if (m_splash) {
        m_okButton->Hide();
        // MainApp shows the splash before its main window is visible, so the screen is the
        // reference, not the parent.
        Centre(wxBOTH | wxCENTRE_ON_SCREEN);
        m_timer->StartOnce(kSplashMilliseconds);
    }
    // Lets wxDialog do its own initialisation too.
    event.Skip();
}

void AboutDialog::OnTimer(wxTimerEvent& event)
{
    if (m_timer) {
        m_timer->Stop();
        delete m_timer;
        m_timer = nullptr;
    }
    // Ends the modal loop, so ShowModal returns to the caller.
    EndDialog(wxID_OK);
    event.Skip();
}
