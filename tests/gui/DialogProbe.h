// Test helpers around modal dialogs and window life.
#pragma once

#include <functional>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

// Lets the next modal dialogs be shown for real and calls `inspect` on each
// from inside its running modal loop; `inspect` may end the dialog.
class DialogProbe : public wxModalDialogHook {
public:
    explicit DialogProbe(std::function<void(wxDialog*)> inspect) : m_inspect(std::move(inspect))
    {
        Register();
    }
    int m_seen = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        ++m_seen;
        dialog->CallAfter([this, dialog] { m_inspect(dialog); });
        return wxID_NONE;
    }

private:
    std::function<void(wxDialog*)> m_inspect;
};

// Handles queued events and idle work (which deletes closed windows).
inline void DispatchPending()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
    }
}

// Handles real events (X input among them) until `done` or `timeoutMs`;
// what `done` last said.
inline bool SpinUntil(const std::function<bool()>& done, int timeoutMs)
{
    for (wxStopWatch watch; !done();) {
        if (watch.Time() > timeoutMs)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}
