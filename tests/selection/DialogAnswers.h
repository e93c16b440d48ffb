// Answers for the modal dialogs of a test, given with wxTEST_DIALOG.
//
// Include this header instead of <wx/testing.h>: it makes a dialog that
// was not expected (or an expected one that never came) a test failure
// rather than a library assertion.
#pragma once

#include <gtest/gtest.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

class GTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

class GTestModalHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};

// What a file picker looked like when it was answered.
struct SeenFileDialog {
    wxString message;
    wxString directory;
    wxString wildcard;
    long style = 0;
};

// The user opens `folder` in the file picker, shows every file (filter
// `filterIndex`), selects all `count` of them and presses Open. The GTK
// picker reports what is selected in its widget, so the answer selects
// there, as a click would; wxFileDialog::SetPath alone is not seen by
// GetPaths.
class ChooseFiles : public wxExpectModalBase<wxFileDialog, ChooseFiles> {
public:
    ChooseFiles(const wxString& folder, size_t count, int filterIndex = 0,
                SeenFileDialog* seen = nullptr)
        : m_folder(folder), m_count(count), m_filterIndex(filterIndex), m_seen(seen)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    wxString m_folder;
    size_t m_count;
    int m_filterIndex;
    SeenFileDialog* m_seen;
};

// The user leaves the file picker with `button` (Cancel, or Open with
// nothing selected).
class LeaveFilePicker : public wxExpectModalBase<wxFileDialog, LeaveFilePicker> {
public:
    explicit LeaveFilePicker(int button, SeenFileDialog* seen = nullptr)
        : m_button(button), m_seen(seen)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    int m_button;
    SeenFileDialog* m_seen;
};

struct SeenDirDialog {
    wxString message;
    long style = 0;
};

// The user picks `folder` in the folder picker and presses Select, or
// (with an empty `folder`) presses Cancel.
class ChooseFolder : public wxExpectModalBase<wxDirDialog, ChooseFolder> {
public:
    explicit ChooseFolder(const wxString& folder, SeenDirDialog* seen = nullptr)
        : m_folder(folder), m_seen(seen)
    {
    }

protected:
    int OnInvoked(wxDirDialog* dialog) const override;

private:
    wxString m_folder;
    SeenDirDialog* m_seen;
};

// What a message box showed when it was answered.
struct SeenQuestion {
    wxString message;
    wxString caption;
    long style = 0;
    wxString yesLabel, noLabel, cancelLabel, helpLabel;
};

// The user closes a message box, native or generic, with the button whose
// result is `button` (wxID_YES, wxID_NO, wxID_CANCEL, wxID_HELP).
class AnswerQuestion : public wxExpectModalBase<wxDialog, AnswerQuestion> {
public:
    explicit AnswerQuestion(int button, SeenQuestion* seen = nullptr)
        : m_button(button), m_seen(seen)
    {
    }

protected:
    int OnInvoked(wxDialog* dialog) const override;
    wxString GetDefaultDescription() const override { return "message box"; }

private:
    int m_button;
    SeenQuestion* m_seen;
};
