// What the window manager of the test display did with a window: whether
// one runs at all, whether it has taken a window in (framed and placed it),
// and the sizes the window asked it for.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;
struct _XDisplay;

class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // True when a window manager has announced itself on the display.
    bool Running() const;

    // Handles the program's events until the window manager has framed
    // `window` and shows it, then a little longer so the program takes in
    // the size and place it was given. False after `timeoutMs`.
    bool WaitPlaced(wxTopLevelWindow& window, int timeoutMs = 10000) const;

    // The smallest and largest size `window` asks the window manager for;
    // both empty when it asks for none.
    void SizeHints(wxTopLevelWindow& window, wxSize& smallest, wxSize& largest) const;

    // The size the window manager gave the window (without its frame).
    wxSize Size(wxTopLevelWindow& window) const;

private:
    // X11 stays out of this header: its macros (None, Bool, ...) break
    // GoogleTest's.
    using XId = unsigned long;
    bool HasProperty(XId window, const char* name) const;
    XId XWindow(wxTopLevelWindow& window) const;

    _XDisplay* m_display;
};
