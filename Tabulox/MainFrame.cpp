#include "MainFrame.h"

#include <optional>
#include <utility>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/statbox.h>
#include <wx/utils.h>
#include <wx/valgen.h>

#include "AboutDialog.h"
#include "BatchConverter.h"
#include "DialectSettings.h"
#include "FileDropTarget.h"
#include "FrameFit.h"
#include "MainApp.h"
#include "PreviewDialog.h"
#include "PreviewTable.h"
#include "ProgramImages.h"
#include "ProgressBatchDialogs.h"
#include "ProgressMessage.h"
#include "SelectionRules.h"
#include "kwxFileCommon.h"

// Drawn in this order so that the two header choices are consecutive, as the
// radio range binding below needs.
const wxWindowID ID_INPUT_BROWSE = wxNewId();
const wxWindowID ID_OUTPUT_BROWSE = wxNewId();
const wxWindowID ID_USE_INPUT_FOLDER = wxNewId();
const wxWindowID ID_SIMPLE_HEADERS = wxNewId();
const wxWindowID ID_STRUCTURE_HEADERS = wxNewId();
const wxWindowID ID_INPUT_GROUP = wxNewId();
namespace {
const wxWindowID ID_LAST_DRAWN = wxNewId();
}  // namespace
const wxWindowID ID_ABOUT = (ID_LAST_DRAWN + 16) - (ID_LAST_DRAWN + 16) % 16;
// The menu entries after About, just above it.
const wxWindowID ID_PREVIEW = ID_ABOUT + 1;
const wxWindowID ID_DELIMITER_COMMA = ID_ABOUT + 2;
const wxWindowID ID_DELIMITER_SEMICOLON = ID_ABOUT + 3;
const wxWindowID ID_DELIMITER_TAB = ID_ABOUT + 4;
const wxWindowID ID_DELIMITER_PIPE = ID_ABOUT + 5;
const wxWindowID ID_CRLF = ID_ABOUT + 6;
const wxWindowID ID_BOM = ID_ABOUT + 7;
const wxWindowID ID_SAFE_CELLS = ID_ABOUT + 8;
const wxWindowID ID_FORM_CSV = ID_ABOUT + 9;
const wxWindowID ID_FORM_WORKBOOK = ID_ABOUT + 10;

namespace {
const std::pair<wxWindowID, char> kDelimiters[] = {
    {ID_DELIMITER_COMMA, ','}, {ID_DELIMITER_SEMICOLON, ';'}, {ID_DELIMITER_TAB, '\t'}, {ID_DELIMITER_PIPE, '|'}};
}  // namespace

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(wxID_EXIT, MainFrame::OnQuit)
    EVT_MENU(ID_ABOUT, MainFrame::OnAbout)
    EVT_BUTTON(ID_INPUT_BROWSE, MainFrame::OnInputFiles)
    EVT_BUTTON(ID_OUTPUT_BROWSE, MainFrame::OnOutputFolder)
    EVT_BUTTON(ID_USE_INPUT_FOLDER, MainFrame::OnInputFolder)
    EVT_BUTTON(wxID_OK, MainFrame::OnOK)
    EVT_BUTTON(wxID_CANCEL, MainFrame::OnQuit)
    EVT_COMMAND_RANGE(ID_SIMPLE_HEADERS, ID_STRUCTURE_HEADERS, wxEVT_RADIOBUTTON,
                      MainFrame::OnHeaderChoice)
    EVT_UPDATE_UI(wxID_OK, MainFrame::OnUpdateExecute)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_CHAR_HOOK(MainFrame::OnCharHook)
    EVT_SHOW(MainFrame::OnShow)
    EVT_MENU(ID_PREVIEW, MainFrame::OnPreview)
    EVT_UPDATE_UI(ID_PREVIEW, MainFrame::OnUpdatePreview)
    EVT_MENU_RANGE(ID_DELIMITER_COMMA, ID_SAFE_CELLS, MainFrame::OnOutputOption)
    EVT_MENU_RANGE(ID_FORM_CSV, ID_FORM_WORKBOOK, MainFrame::OnOutputForm)
wxEND_EVENT_TABLE()

MainFrame::MainFrame()
    : m_panel(nullptr),
      m_inputBrowseButton(nullptr),
      m_inputFilesText(nullptr),
      m_stripHtmlCheck(nullptr),
      m_outputBrowseButton(nullptr),
      m_outputFolderText(nullptr),
      m_keepFileTimeCheck(nullptr),
      m_useInputFolderButton(nullptr),
      m_simpleHeadersRadio(nullptr),
      m_structureHeadersRadio(nullptr),
      m_buttonSizer(nullptr),
      m_executeButton(nullptr),
      m_quitButton(nullptr),
      m_simpleHeaders(true),
      m_keepFileTime(false),
      m_stripHtml(false)
{
    // Fixed size: no resize border, no maximize box.
    const long style = wxCAPTION | wxCLIP_CHILDREN | wxCLOSE_BOX | wxSYSTEM_MENU |
                       wxMINIMIZE_BOX;
    if (!Create(nullptr, wxID_ANY, wxGetApp().m_programName, wxDefaultPosition,
                wxDefaultSize, style, "frame"))
        return;

    SetSizeHints(500, -1);
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    // GTK windows have no system menu to extend; the About entry lives in a
    // menu bar, which must be in place before the window is fitted.
    CreateMenuBar();
    CreateControls();

    m_simpleHeaders = true;
    m_simpleHeadersRadio->SetValue(true);
    SetIcon(ProgramIcon("programicon"));
    EnableFileDrop();
    m_inputFilesText->Bind(wxEVT_LEFT_DCLICK, &MainFrame::OnInputDoubleClick, this);
    Bind(wxEVT_MENU_OPEN, &MainFrame::OnMenuOpenOrClose, this);
    Bind(wxEVT_MENU_CLOSE, &MainFrame::OnMenuOpenOrClose, this);
    ShowDialect(DialectSettings::Read(*wxConfigBase::Get()));
    ShowForm(DialectSettings::ReadForm(*wxConfigBase::Get()));
}

void MainFrame::CreateMenuBar()
{
    auto* fileMenu = new wxMenu;
    fileMenu->Append(ID_PREVIEW, _("&Preview...\tCtrl+P"));
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT);
    auto* optionsMenu = new wxMenu;
    optionsMenu->AppendRadioItem(ID_FORM_CSV, _("CSV"));
    optionsMenu->AppendRadioItem(ID_FORM_WORKBOOK, _("Excel workbook (.xlsx)"));
    optionsMenu->AppendSeparator();
    optionsMenu->AppendRadioItem(ID_DELIMITER_COMMA, _("&Comma between cells  ( , )"));
    optionsMenu->AppendRadioItem(ID_DELIMITER_SEMICOLON, _("&Semicolon between cells  ( ; )"));
    optionsMenu->AppendRadioItem(ID_DELIMITER_TAB, _("&Tab between cells"));
    optionsMenu->AppendRadioItem(ID_DELIMITER_PIPE, _("&Pipe between cells  ( | )"));
    optionsMenu->AppendSeparator();
    optionsMenu->AppendCheckItem(ID_CRLF, _("Windows &line ends (CR LF)"));
    optionsMenu->AppendCheckItem(ID_BOM, _("&Byte-order mark at the start"));
    optionsMenu->AppendCheckItem(ID_SAFE_CELLS, _("Guard against &formulas (safe cells)"));
    auto* helpMenu = new wxMenu;
    helpMenu->Append(ID_ABOUT, "&About " + wxGetApp().m_programName + "...", wxString());
    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(optionsMenu, _("&Options"));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);
}

namespace {
// Room between the input list's border and its paths, in pixels.
constexpr int kListMargin = 4;
}  // namespace

void MainFrame::CreateControls()
{
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    m_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                          "panel");
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(innerSizer, 0, wxALL | wxEXPAND, 10);

    // Input files.
    auto* inputBox = new wxStaticBox(m_panel, ID_INPUT_GROUP, _("Input Files:"),
                                     wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    auto* inputGroup = new wxStaticBoxSizer(inputBox, wxVERTICAL);
    innerSizer->Add(inputGroup, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* inputRow = new wxBoxSizer(wxHORIZONTAL);
    inputGroup->Add(inputRow, 0, wxEXPAND | wxBOTTOM, 5);
    m_inputBrowseButton = new wxButton(inputBox, ID_INPUT_BROWSE, _("Browse..."));
    inputRow->Add(m_inputBrowseButton, 0, wxALL, 5);
    m_inputFilesText = new wxTextCtrl(inputBox, wxID_ANY, wxString(), wxDefaultPosition,
                                      wxSize(-1, 100),
                                      wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL,
                                      wxDefaultValidator, "text");
    m_inputFilesText->SetMinSize(wxSize(-1, 100));
    // GTK's multi-line text starts right at its border.
    m_inputFilesText->SetMargins(kListMargin, kListMargin);
    inputRow->Add(m_inputFilesText, 1, wxALL | wxEXPAND, 5);
    m_stripHtmlCheck = new wxCheckBox(inputBox, wxID_ANY,
                                      _("Strip HTML tags from JSON strings"),
                                      wxDefaultPosition, wxDefaultSize, 0,
                                      wxGenericValidator(&m_stripHtml), "check");
    inputGroup->Add(m_stripHtmlCheck, 1, wxALL, 10);

    // Output folder.
    auto* outputBox = new wxStaticBox(m_panel, wxID_ANY, _("Output Folder:"));
    auto* outputGroup = new wxStaticBoxSizer(outputBox, wxVERTICAL);
    innerSizer->Add(outputGroup, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* outputRow = new wxBoxSizer(wxHORIZONTAL);
    outputGroup->Add(outputRow, 1, wxEXPAND, 0);
    m_outputBrowseButton = new wxButton(outputBox, ID_OUTPUT_BROWSE, _("Browse..."));
    outputRow->Add(m_outputBrowseButton, 0, wxALL, 5);
    m_outputFolderText = new wxTextCtrl(outputBox, wxID_ANY, wxString(), wxDefaultPosition,
                                        wxDefaultSize, wxTE_READONLY, wxDefaultValidator,
                                        "text");
    // As high as the button beside it. GTK tells a text field's height only
    // once it is on screen, and taller than before: the window would be
    // fitted to a size its content outgrows when shown.
    m_outputFolderText->SetMinSize(wxSize(-1, m_outputBrowseButton->GetBestSize().y));
    outputRow->Add(m_outputFolderText, 1, wxALL | wxEXPAND, 5);
    auto* optionRow = new wxBoxSizer(wxHORIZONTAL);
    outputGroup->Add(optionRow, 0, wxEXPAND, 5);
    m_keepFileTimeCheck = new wxCheckBox(outputBox, wxID_ANY,
                                         _("Keep input file 'last modified' date and time"),
                                         wxDefaultPosition, wxDefaultSize, 0,
                                         wxGenericValidator(&m_keepFileTime), "check");
    optionRow->Add(m_keepFileTimeCheck, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    m_useInputFolderButton = new wxButton(outputBox, ID_USE_INPUT_FOLDER,
                                          _("Use current Input folder"));
    optionRow->Add(m_useInputFolderButton, 0, wxALL, 5);

    // Header style.
    auto* headersBox = new wxStaticBox(m_panel, wxID_ANY, _("CSV Headers:"));
    auto* headersGroup = new wxStaticBoxSizer(headersBox, wxVERTICAL);
    innerSizer->Add(headersGroup, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_simpleHeadersRadio = new wxRadioButton(headersBox, ID_SIMPLE_HEADERS,
                                             _("Simple text headers"), wxDefaultPosition,
                                             wxDefaultSize, wxRB_GROUP, wxDefaultValidator,
                                             "radioButton");
    headersGroup->Add(m_simpleHeadersRadio, 0, wxALL, 5);
    m_structureHeadersRadio = new wxRadioButton(headersBox, ID_STRUCTURE_HEADERS,
                                                _("Header names showing JSON structure"));
    headersGroup->Add(m_structureHeadersRadio, 0, wxALL, 5);

    // EXECUTE and QUIT, in the platform's order.
    m_buttonSizer = new wxStdDialogButtonSizer;
    m_executeButton = new wxButton(m_panel, wxID_OK, "EXECUTE");
    m_quitButton = new wxButton(m_panel, wxID_CANCEL, "QUIT");
    m_buttonSizer->AddButton(m_executeButton);
    m_buttonSizer->AddButton(m_quitButton);
    m_buttonSizer->Realize();
    innerSizer->Add(m_buttonSizer, 1, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);

    wxFont groupFont = inputBox->GetFont();
    groupFont.SetWeight(wxFONTWEIGHT_BOLD);
    for (wxStaticBox* box : {inputBox, outputBox, headersBox}) {
        // GTK hands a frame's font down to the widgets inside it; giving
        // them their own font keeps the bold to the group titles.
        for (wxWindow* child : box->GetChildren())
            child->SetFont(child->GetFont());
        box->SetFont(groupFont);
    }
    wxFont buttonFont = m_executeButton->GetFont();
    buttonFont.SetWeight(wxFONTWEIGHT_BOLD);
    m_executeButton->SetFont(buttonFont);
    m_quitButton->SetFont(buttonFont);

    m_panel->SetSizer(panelSizer, true);
    m_panel->Layout();
    panelSizer->Fit(m_panel);
    frameSizer->Add(m_panel, 1, wxEXPAND | wxALL, 0);
    SetSizer(frameSizer);
    Layout();
    FrameFit::Fit(*this);
    Centre(wxBOTH);
}

void MainFrame::OnQuit(wxCommandEvent&)
{
    Close(false);
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    const MainApp& app = wxGetApp();
    AboutDialog about(this, app.m_programName, app.m_versionText, app.m_copyright,
                      app.m_licence, app.m_buildNote, app.m_extraNote);
    about.ShowModal();
}

void MainFrame::OnHeaderChoice(wxCommandEvent& event)
{
    m_simpleHeaders = event.GetId() == ID_SIMPLE_HEADERS;
    event.Skip();
}

// Sent while idle: the check boxes are read back and EXECUTE follows the
// selection. The button is switched directly, not through the event.
void MainFrame::OnUpdateExecute(wxUpdateUIEvent&)
{
    TransferDataFromWindow();
    m_executeButton->Enable(SelectionRules::CanExecute(m_outputFolder, m_inputFiles));
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    event.Skip();
}

// Escape is queued as the Quit command so the window closes only after the
// key has been handled; a disabled window (a modal dialog is up) ignores it,
// and so does a window with a menu open, which the key closes.
void MainFrame::OnCharHook(wxKeyEvent& event)
{
    const bool fromMenuBar = event.GetEventObject() && event.GetEventObject() == GetMenuBar();
    if (event.GetKeyCode() == WXK_ESCAPE && m_escape.ClosesWindow(IsEnabled(), fromMenuBar)) {
        wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
        wxPostEvent(this, quit);
        return;
    }
    event.Skip();
}

void MainFrame::OnMenuOpenOrClose(wxMenuEvent& event)
{
    if (!event.IsPopup()) {
        if (event.GetEventType() == wxEVT_MENU_OPEN)
            m_escape.MenuOpened();
        else
            m_escape.MenuClosed();
    }
    event.Skip();
}

void MainFrame::OnShow(wxShowEvent& event)
{
    if (event.IsShown()) {
        // GTK knows the real sizes of the menu bar and of some controls
        // only now; fit again so the bottom row is not cut off.
        const wxSize before = GetSize();
        FrameFit::Refit(*this, *m_panel);
        if (GetSize() != before)
            Centre(wxBOTH);
        Raise();
        Refresh(true);
    }
    event.Skip();
}

// --- Selection and batch handlers

namespace {

// JSON files first; JSON Lines and compressed files (the engine tells gzip
// and zstd by their first bytes) in an entry of their own, so each label
// stays short.
const wxString kInputFilter =
    "JSON Files (*.json)|*.json|"
    "JSON Lines and compressed JSON (*.jsonl *.ndjson *.gz *.zst)|"
    "*.jsonl;*.ndjson;*.json.gz;*.jsonl.gz;*.ndjson.gz;*.json.zst;*.jsonl.zst;*.ndjson.zst|"
    "All Files (*.*)|*.*||";

// Progress dialog of a batch: Cancel, application-modal, times shown.
constexpr long kProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME |
                                wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME;

}  // namespace

// After a pick (or a drop): the list, its count in the group label, and the
// output folder when none is set yet. Without a choice only the label.
void MainFrame::ShowChosenFiles(bool chosen)
{
    if (chosen) {
        wxString text;
        for (const wxString& path : m_inputFiles)
            text << path << "\n";
        m_inputFilesText->ChangeValue(text);
        if (m_outputFolder.empty()) {
            m_outputFolder = m_inputFolder;
            m_outputFolderText->ChangeValue(m_outputFolder);
        }
    }
    if (wxWindow* group = FindWindow(ID_INPUT_GROUP))
        group->SetLabel(SelectionRules::InputGroupLabel(m_inputFiles.size()));
}

void MainFrame::OnInputFiles(wxCommandEvent&)
{
    TransferDataFromWindow();
    m_inputFiles.Empty();
    m_inputFilesText->ChangeValue(wxString());
    if (m_inputFolder.empty())
        m_inputFolder = wxFileName::GetCwd();
    m_inputFolder = ksFileCommon::GetExistingFolder(m_inputFolder);
    const int result = ksFileCommon::SelectInputFiles(this, m_inputFolder, kInputFilter,
                                                      m_inputFiles, "Select JSON Files...", true);
    ShowChosenFiles(result == wxID_OK);
}

// Dropped files, or files named on the command line, replace the selection
// as a pick of them would. Folders are passed over; a choice of nothing else
// changes nothing.
bool MainFrame::TakeFiles(const wxArrayString& files)
{
    wxArrayString taken;
    for (const wxString& file : files)
        if (wxFileName::FileExists(file))
            taken.Add(file);
    if (taken.empty())
        return false;
    m_inputFolder = ksFileCommon::GetFolderFromPath(taken[0]);
    taken.Sort();
    m_inputFiles = taken;
    ShowChosenFiles(true);
    return true;
}

void MainFrame::OpenFiles(const wxArrayString& paths)
{
    wxArrayString found, missing;
    for (const wxString& path : paths) {
        // Relative to the folder the program was started in; "~" and "$"
        // are taken as they stand, the shell has expanded them already.
        wxFileName name(path);
        name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        const wxString full = name.GetFullPath();
        (wxFileName::Exists(full) ? found : missing).Add(full);
    }
    if (!missing.empty())
        ksFileCommon::FileNotFoundMessage(wxJoin(missing, '\n', '\0'));
    TakeFiles(found);
}

void MainFrame::EnableFileDrop()
{
    // The text fields take drops themselves, so each gets a target too.
    for (wxWindow* window : {static_cast<wxWindow*>(m_panel),
                             static_cast<wxWindow*>(m_inputFilesText),
                             static_cast<wxWindow*>(m_outputFolderText)})
        window->SetDropTarget(new FileDropTarget(
            [this](const wxArrayString& files) { return TakeFiles(files); }));
}

void MainFrame::OnOutputFolder(wxCommandEvent&)
{
    TransferDataFromWindow();
    if (m_outputFolder.empty())
        m_outputFolder = m_inputFolder;
    if (m_outputFolder.empty())
        m_outputFolder = wxFileName::GetCwd();
    m_outputFolder = ksFileCommon::GetExistingFolder(m_outputFolder);
    if (ksFileCommon::SelectFolder(this, m_outputFolder, "Choose CSV Output Folder...", false) ==
        wxID_OK)
        m_outputFolderText->ChangeValue(m_outputFolder);
}

void MainFrame::OnInputFolder(wxCommandEvent&)
{
    if (m_inputFiles.empty())
        return;
    const wxString folder = wxFileName(m_inputFiles[0]).GetPath(wxPATH_GET_VOLUME);
    m_outputFolder = ksFileCommon::GetExistingFolder(folder);
    m_outputFolderText->ChangeValue(m_outputFolder);
}

void MainFrame::OnOK(wxCommandEvent&)
{
    TransferDataFromWindow();
    // The run disables this window, and GTK drops the focus of a disabled
    // window for good; it is given back at the end so keys (Escape) work.
    wxWindow* focused = FindFocus();
    // Messages of the run wait for its end: the overwrite question's modal
    // loop has idle time, whose flush would show them over the question.
    wxLog::Suspend();
    const wxCursor& busyCursor =
        wxGetApp().m_busyCursor.IsOk() ? wxGetApp().m_busyCursor : *wxHOURGLASS_CURSOR;
    wxBeginBusyCursor(&busyCursor);

    const int total = static_cast<int>(m_inputFiles.size());
    std::optional<wxGenericProgressDialog> progress;
    // Two lines from the start, the second naming the file, so the dialog
    // has room for them.
    const wxString first = total ? wxFileName(m_inputFiles[0]).GetFullName() : wxString();
    progress.emplace("Progress", ProgressMessage::Text(first, 0, total, false),
                     ProgressBatchDialogs::kGaugeRange, this, kProgressStyle);
    progress->SetIcon(ProgramIcon("programicon"));

    ProgressBatchDialogs dialogs(this, *progress, busyCursor);
    BatchConverter batch(m_store, dialogs);
    const BatchOptions options{m_stripHtml, m_simpleHeaders, m_keepFileTime, m_dialect, m_form};
    const int converted = batch.Run(m_inputFiles, m_outputFolder, options);

    // Close only marks a run that did not reach its maximum as cancelled;
    // the dialog is taken off the screen before the messages come.
    progress->Close();
    progress->Hide();
    wxEndBusyCursor();
    wxLog::Resume();
    wxLog::FlushActive();
    wxLogMessage("Converted %i out of %i files.\n", converted, total);
    wxBell();
    progress.reset();  // enables the other windows again
    RestoreFocus(focused);
}

// --- Output options and preview

void MainFrame::ShowDialect(const CsvDialect& dialect)
{
    m_dialect = dialect;
    wxMenuBar* menuBar = GetMenuBar();
    for (const auto& [id, delimiter] : kDelimiters)
        if (delimiter == dialect.delimiter)
            menuBar->Check(id, true);
    menuBar->Check(ID_CRLF, dialect.crlf);
    menuBar->Check(ID_BOM, dialect.bom);
    menuBar->Check(ID_SAFE_CELLS, dialect.safeCells);
}

void MainFrame::OnOutputOption(wxCommandEvent& event)
{
    const int id = event.GetId();
    for (const auto& [delimiterId, delimiter] : kDelimiters)
        if (id == delimiterId)
            m_dialect.delimiter = delimiter;
    if (id == ID_CRLF)
        m_dialect.crlf = event.IsChecked();
    if (id == ID_BOM)
        m_dialect.bom = event.IsChecked();
    if (id == ID_SAFE_CELLS)
        m_dialect.safeCells = event.IsChecked();
    DialectSettings::Write(*wxConfigBase::Get(), m_dialect);
}

void MainFrame::ShowForm(OutputForm form)
{
    m_form = form;
    wxMenuBar* menuBar = GetMenuBar();
    menuBar->Check(form == OutputForm::Workbook ? ID_FORM_WORKBOOK : ID_FORM_CSV, true);
    const bool csv = form == OutputForm::Csv;
    for (wxWindowID id = ID_DELIMITER_COMMA; id <= ID_SAFE_CELLS; ++id)
        menuBar->Enable(id, csv);
}

void MainFrame::OnOutputForm(wxCommandEvent& event)
{
    ShowForm(event.GetId() == ID_FORM_WORKBOOK ? OutputForm::Workbook : OutputForm::Csv);
    DialectSettings::WriteForm(*wxConfigBase::Get(), m_form);
}

void MainFrame::OnUpdatePreview(wxUpdateUIEvent& event)
{
    event.Enable(!m_inputFiles.empty());
}

// The file on the line of the list's insertion point, or the first.
void MainFrame::OnPreview(wxCommandEvent&)
{
    if (m_inputFiles.empty())
        return;
    long column = 0, line = 0;
    m_inputFilesText->PositionToXY(m_inputFilesText->GetInsertionPoint(), &column, &line);
    const int file = SelectionRules::FileAtLine(m_inputFiles, line);
    PreviewFile(m_inputFiles[file < 0 ? 0 : file]);
}

// A double click on a path of the list previews that file, once the click
// is over.
void MainFrame::OnInputDoubleClick(wxMouseEvent& event)
{
    long column = 0, line = 0;
    if (m_inputFilesText->HitTest(event.GetPosition(), &column, &line) == wxTE_HT_UNKNOWN)
        return;
    const int file = SelectionRules::FileAtLine(m_inputFiles, line);
    if (file >= 0)
        CallAfter([this, path = m_inputFiles[file]] { PreviewFile(path); });
}

void MainFrame::PreviewFile(const wxString& path)
{
    TransferDataFromWindow();
    PreviewTable table;
    {
        wxBusyCursor busy;
        table.Load(path, BatchOptions{m_stripHtml, m_simpleHeaders, m_keepFileTime, m_dialect});
    }
    PreviewDialog dialog(this, path, table);
    dialog.ShowModal();
}

// The control that had the focus, or EXECUTE when it was elsewhere.
void MainFrame::RestoreFocus(wxWindow* focused)
{
    if (focused && wxGetTopLevelParent(focused) == this && focused->IsEnabled())
        focused->SetFocus();
    else
        m_executeButton->SetFocus();
}
