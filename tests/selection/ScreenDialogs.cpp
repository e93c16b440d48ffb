#include "ScreenDialogs.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "GtkFunction.h"

namespace {

constexpr int kEscapePresses = 3;

int GtkResponse(int id)
{
    switch (id) {
    case wxID_OK: return -5;
    case wxID_CANCEL: return -6;
    case wxID_YES: return -8;
    case wxID_NO: return -9;
    case wxID_HELP: return -11;
    default: return id;
    }
}

// The lines of every list inside `window`.
void AddListLines(wxWindow* window, wxString& text)
{
    if (auto* list = dynamic_cast<wxListCtrl*>(window))
        for (long item = 0; item < list->GetItemCount(); ++item)
            text << list->GetItemText(item) << "\n";
    for (wxWindow* child : window->GetChildren())
        AddListLines(child, text);
}

// The message of a message box; the lines of the list of a log dialog.
wxString DialogText(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        return box->GetMessage();
    wxString text;
    AddListLines(dialog, text);
    return text;
}

// What a dialog that lays out its own controls shows besides its text.
void ReadDrawnContent(wxDialog* dialog, ScreenDialogs::Seen& seen)
{
    seen.buttons.clear();
    std::vector<wxButton*> buttons;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child))
            seen.symbol = bitmap->GetBitmap();
        if (auto* button = dynamic_cast<wxButton*>(child))
            buttons.push_back(button);
    }
    std::sort(buttons.begin(), buttons.end(), [](wxButton* a, wxButton* b) {
        return a->GetPosition().x < b->GetPosition().x;
    });
    for (wxButton* button : buttons)
        seen.buttons.push_back(button->GetLabel());
    if (auto* button = dynamic_cast<wxButton*>(dialog->GetDefaultItem()))
        seen.defaultButton = button->GetId();
}

}  // namespace

wxString DialogCaption(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        return box->GetCaption();
    return dialog->GetTitle();
}

std::vector<wxString> ShownLabels(const std::vector<wxString>& labels)
{
    std::vector<wxString> shown;
    for (wxString label : labels) {
        label.Replace("&", "");
        label.Replace("_", "");
        shown.push_back(label);
    }
    return shown;
}

bool IsMessageBoxArt(const wxBitmap& symbol, const wxArtID& art)
{
    const wxImage first = symbol.ConvertToImage();
    const wxImage second = wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX).ConvertToImage();
    return first.IsOk() && first.GetSize() == second.GetSize() &&
           std::equal(first.GetData(), first.GetData() + 3 * first.GetWidth() * first.GetHeight(),
                      second.GetData());
}

void PressButton(wxDialog* dialog, int id)
{
    if (dynamic_cast<wxMessageDialog*>(dialog) && dialog->m_widget) {
        static auto respond = Gtk<void (*)(void*, int)>("gtk_dialog_response");
        respond(dialog->m_widget, GtkResponse(id));
        return;
    }
    dialog->EndModal(id);
}

bool PressEscapeUntil(wxTopLevelWindow* window, const std::function<bool()>& done)
{
    for (int press = 0; press < kEscapePresses; ++press) {
        // The key goes to the window that holds the keyboard: pressed only
        // once the window manager has given it to this one, never into the
        // window of a test beside this one.
        window->Raise();
        if (!SpinEventsUntil([window] { return window->IsActive(); }, 1000))
            continue;
        wxUIActionSimulator().Char(WXK_ESCAPE);
        if (SpinEventsUntil(done, 1000))
            return true;
    }
    return false;
}

bool SpinEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > timeoutMs)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

ScreenDialogs::ScreenDialogs(std::function<int(const Seen&)> answer, int delayMs)
    : m_answer(std::move(answer)), m_delayMs(delayMs)
{
    Register();
}

ScreenDialogs::~ScreenDialogs()
{
    Unregister();
}

int ScreenDialogs::Enter(wxDialog* dialog)
{
    // A generic message box passes here twice, from its own ShowModal and
    // from wxDialog's.
    if (std::find(m_open.begin(), m_open.end(), dialog) != m_open.end())
        return wxID_NONE;
    Seen seen{DialogCaption(dialog), DialogText(dialog), {}, {}, {}, {}, wxID_NONE};
    for (wxDialog* open : m_open)
        seen.alreadyOpen.push_back(DialogCaption(open));
    for (wxWindow* window : wxTopLevelWindows)
        if (window != dialog && window->IsShown())
            seen.onScreen.push_back(window->GetLabel());
    const int button = m_answer(seen);
    const size_t index = m_seen.size();
    m_seen.push_back(seen);
    m_open.push_back(dialog);

    auto timer = std::make_unique<wxTimer>();
    timer->Bind(wxEVT_TIMER, [this, dialog, button, index, timer = timer.get(),
                              presses = 0](wxTimerEvent&) mutable {
        ReadDrawnContent(dialog, m_seen[index]);
        if (button != kEscapeKey) {
            PressButton(dialog, button);
        } else if (presses < 2 * kEscapePresses) {
            // Tests side by side share the display, and another test's
            // window may have taken the keyboard: the dialog asks for it
            // back and is pressed on only once it holds it.
            ++presses;
            if (dialog->IsActive()) {
                wxUIActionSimulator().Char(WXK_ESCAPE);
                timer->StartOnce(1000);  // still open then: press again
            } else {
                dialog->Raise();
                timer->StartOnce(300);
            }
        } else {
            ADD_FAILURE() << "Escape did not close the dialog " << DialogCaption(dialog);
            PressButton(dialog, wxID_CANCEL);
        }
    });
    timer->StartOnce(m_delayMs);
    m_timers[dialog] = std::move(timer);
    return wxID_NONE;  // shown for real
}

void ScreenDialogs::Exit(wxDialog* dialog)
{
    m_open.erase(std::remove(m_open.begin(), m_open.end(), dialog), m_open.end());
    m_timers.erase(dialog);
}
