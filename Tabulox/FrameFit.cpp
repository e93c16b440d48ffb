#include "FrameFit.h"

#include <wx/sizer.h>
#include <wx/toplevel.h>

void FrameFit::Fit(wxTopLevelWindow& frame)
{
    // Set as a whole (Fit does that), the size would be the window's with
    // the frame the window manager draws around it, which GTK learns only
    // once the window is shown; it then keeps the whole and takes the
    // frame's room from the content (the bottom row squashed). Set by its
    // client area, the window is shown at once and the frame comes around.
    frame.SetClientSize(frame.GetSizer()->ComputeFittingClientSize(&frame));
}

bool FrameFit::Refit(wxTopLevelWindow& frame, const wxWindow& content)
{
    // Some controls tell their real size only once they are on screen, and
    // the sizes read before the window manager has placed the window can be
    // off by its frame: each try fits with what is known by then.
    for (int tries = 0; tries < kTries; ++tries) {
        if (Holds(content.GetClientSize(), content.GetSizer()->GetMinSize()))
            return true;
        Fit(frame);
    }
    return Holds(content.GetClientSize(), content.GetSizer()->GetMinSize());
}

bool FrameFit::Holds(const wxSize& have, const wxSize& need)
{
    return have.x >= need.x && have.y >= need.y;
}
