// Sizing a window of fixed size to its content, menu bar included, so that
// it shows everything whole under any window manager and theme.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

class FrameFit {
public:
    FrameFit() = delete;

    // Sizes `frame` to the minimum size of its sizer, by its client area.
    static void Fit(wxTopLevelWindow& frame);

    // Once the window is shown: fits it again until `content` gets at least
    // the minimum size of its sizer. True when it does.
    static bool Refit(wxTopLevelWindow& frame, const wxWindow& content);

    // True when `have` is at least `need` in both directions.
    static bool Holds(const wxSize& have, const wxSize& need);

    // How often Refit fits at most: a window manager may still be placing
    // the window, and the sizes read back are right only after that.
    static constexpr int kTries = 3;
};
