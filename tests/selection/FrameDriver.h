// Drives the real main window as a user would: button clicks go through
// the window's event table, dialogs are answered with wxTEST_DIALOG.
#pragma once

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "MainFrame.h"

class FrameDriver {
public:
    FrameDriver();
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    MainFrame& Frame() { return *m_frame; }

    // A click on the button with identifier `id`.
    void Click(wxWindowID id);

    // Files dropped on `window`; what its drop target answered.
    bool Drop(wxWindow* window, const wxArrayString& files);

    // Label of the input group.
    wxString InputGroupLabel();

private:
    wxWeakRef<MainFrame> m_frame;
};

// Lets pending events (window destruction among them) run.
void DispatchPendingEvents();
