// Lets the modal dialogs of a test come up for real, each running its own
// modal loop (with the idle time that comes with it), and closes each one
// from a timer a while later, as a slow user would. Records what each
// dialog showed and which dialogs were already open when it came.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

class ScreenDialogs : public wxModalDialogHook {
public:
    struct Seen {
        wxString caption;
        wxString text;  // the message, or the lines of a list of messages
        std::vector<wxString> alreadyOpen;  // captions of the modal dialogs under it
        std::vector<wxString> onScreen;     // titles of the other windows shown
        // Read when the answer is given, from dialogs that lay out their own
        // controls: the symbol beside the text, the button labels from left
        // to right, the identifier of the default button.
        wxBitmap symbol;
        std::vector<wxString> buttons;
        int defaultButton = wxID_NONE;
    };

    // An answer that presses the Escape key instead of a button.
    static constexpr int kEscapeKey = -2;

    // `answer` names the button that closes a dialog (wxID_YES, wxID_CANCEL,
    // ..., or kEscapeKey); it is pressed `delayMs` after the dialog came up.
    explicit ScreenDialogs(std::function<int(const Seen&)> answer, int delayMs = 300);
    ~ScreenDialogs() override;

    std::vector<Seen> m_seen;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::function<int(const Seen&)> m_answer;
    int m_delayMs;
    std::vector<wxDialog*> m_open;
    std::map<wxDialog*, std::unique_ptr<wxTimer>> m_timers;
};

// Caption of a dialog, message boxes included.
wxString DialogCaption(wxDialog* dialog);

// Button labels as they read on screen, without their mnemonic marks.
std::vector<wxString> ShownLabels(const std::vector<wxString>& labels);

// True when `symbol` is the stock picture `art` of message boxes.
bool IsMessageBoxArt(const wxBitmap& symbol, const wxArtID& art);

// Ends a modal dialog with the button `id`: a native GTK message box through
// its GTK response, any other dialog through EndModal.
void PressButton(wxDialog* dialog, int id);

// Processes real events (X input among them) until `done` or `timeoutMs`.
bool SpinEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Presses the Escape key (a real key press) with `window` holding the
// keyboard, as a window manager would give it, until `done`; a few times,
// since tests side by side share the display and another test's window may
// take the keyboard meanwhile.
bool PressEscapeUntil(wxTopLevelWindow* window, const std::function<bool()>& done);
