/*
 * Shows a real main window and acts on it by calling its handlers directly, with no mouse or
 * keyboard input, pumping events after showing and after destroying it.
 */
#include "FrameDriver.h"

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>

FrameDriver::FrameDriver() : m_frame(new MainFrame)  // owned by wxWidgets once shown
{
    m_frame->Show();
    DispatchPendingEvents();
}

FrameDriver::~FrameDriver()
{
    // The weak reference becomes null once the window is gone, so one already deleted is not
    // destroyed again.
    if (m_frame)
        m_frame->Destroy();
    DispatchPendingEvents();
}

void FrameDriver::Click(wxWindowID id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(m_frame->FindWindow(id));
    m_frame->ProcessWindowEvent(click);
}

bool FrameDriver::Drop(wxWindow* window, const wxArrayString& files)
{
    // A window without a drop target yields null, and the drop then answers false.
    auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
    return target && target->OnDropFiles(0, 0, files);
}

wxString FrameDriver::InputGroupLabel()
{
    wxWindow* group = m_frame->FindWindow(ID_INPUT_GROUP);
    return group ? group->GetLabel() : wxString("(no group)");
}

void DispatchPendingEvents()
{
    // Idle time also deletes the windows whose Destroy was called.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        // GetActive returns null while no event loop is running.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
    }
}
