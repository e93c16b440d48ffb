// The desktop program's main window: the chosen JSON files, the output
// folder, the conversion options and the EXECUTE and QUIT buttons.
#pragma once

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "CSVStore.h"
#include "EscapeRule.h"

// Window identifiers, drawn once at start-up in this order.
extern const wxWindowID ID_INPUT_BROWSE;
extern const wxWindowID ID_OUTPUT_BROWSE;
extern const wxWindowID ID_USE_INPUT_FOLDER;
extern const wxWindowID ID_SIMPLE_HEADERS;
extern const wxWindowID ID_STRUCTURE_HEADERS;
extern const wxWindowID ID_INPUT_GROUP;
// The first multiple of 16 above every identifier drawn for the window.
extern const wxWindowID ID_ABOUT;
// Menu entries: File > Preview..., and the Options menu.
extern const wxWindowID ID_PREVIEW;
extern const wxWindowID ID_DELIMITER_COMMA;
extern const wxWindowID ID_DELIMITER_SEMICOLON;
extern const wxWindowID ID_DELIMITER_TAB;
extern const wxWindowID ID_DELIMITER_PIPE;
extern const wxWindowID ID_CRLF;
extern const wxWindowID ID_BOM;
extern const wxWindowID ID_SAFE_CELLS;
extern const wxWindowID ID_FORM_CSV;
extern const wxWindowID ID_FORM_WORKBOOK;

class MainFrame : public wxFrame {
public:
    MainFrame();

    // Files named on the command line (a file manager's "Open with"): chosen
    // as a drop of them would choose them. Names of nothing are reported in
    // one message.
    void OpenFiles(const wxArrayString& paths);

    // Opens the preview of `path` with the options chosen now.
    void PreviewFile(const wxString& path);

    wxString m_inputFolder;
    wxPanel* m_panel;
    wxButton* m_inputBrowseButton;
    wxTextCtrl* m_inputFilesText;
    wxCheckBox* m_stripHtmlCheck;
    wxButton* m_outputBrowseButton;
    wxTextCtrl* m_outputFolderText;
    wxCheckBox* m_keepFileTimeCheck;
    wxButton* m_useInputFolderButton;
    wxRadioButton* m_simpleHeadersRadio;
    wxRadioButton* m_structureHeadersRadio;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_executeButton;
    wxButton* m_quitButton;
    wxString m_outputFolder;
    wxArrayString m_inputFiles;
    CSVStore m_store;
    bool m_simpleHeaders;
    bool m_keepFileTime;
    bool m_stripHtml;
    CsvDialect m_dialect;  // the form of the CSV files written: the Options menu
    OutputForm m_form = OutputForm::Csv;  // CSV files or Excel workbooks: the Options menu

private:
    void CreateControls();
    void CreateMenuBar();

    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnInputFiles(wxCommandEvent& event);
    void OnOutputFolder(wxCommandEvent& event);
    void OnInputFolder(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnHeaderChoice(wxCommandEvent& event);
    void OnUpdateExecute(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnMenuOpenOrClose(wxMenuEvent& event);
    void OnShow(wxShowEvent& event);
    void OnPreview(wxCommandEvent& event);
    void OnUpdatePreview(wxUpdateUIEvent& event);
    void OnInputDoubleClick(wxMouseEvent& event);
    void OnOutputOption(wxCommandEvent& event);
    void OnOutputForm(wxCommandEvent& event);

    // Takes `dialect` as the output options and checks their menu entries.
    void ShowDialect(const CsvDialect& dialect);
    // Takes `form` as the output form and checks its entry; the CSV's own
    // options are greyed while workbooks are chosen.
    void ShowForm(OutputForm form);

    void ShowChosenFiles(bool chosen);
    bool TakeFiles(const wxArrayString& files);
    void EnableFileDrop();
    void RestoreFocus(wxWindow* focused);

    EscapeRule m_escape;  // whether Escape closes the window

    wxDECLARE_EVENT_TABLE();
};
