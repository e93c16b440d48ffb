/*
 * Asks the X server directly what became of a window, over a connection of its own that lasts as
 * long as the object. XWindow() turns the toolkit's window into the X id that the queries need,
 * and HasProperty() reads the marks a window manager leaves. Running() alone copes with a failed
 * connection, so it must have returned true before the other methods are called.
 */
#include "WindowManager.h"

#include <wx/toplevel.h>

#include "DialogProbe.h"
#include "GtkFunction.h"

// Last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// Once framed, the time the program is given to take in its place.
constexpr int kSettleMs = 500;
}  // namespace

WindowManager::WindowManager() : m_display(XOpenDisplay(nullptr)) {}

WindowManager::~WindowManager()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool WindowManager::Running() const
{
    return m_display && HasProperty(DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK");
}

// A missing property also gives Success, but with type None, so the status alone does not tell.
// One that exists with no items counts as missing.
bool WindowManager::HasProperty(XId window, const char* name) const
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(m_display, name, False);
    const int status = XGetWindowProperty(m_display, window, property, 0, 16, False, AnyPropertyType,
                                          &type, &format, &items, &left, &data);
    if (data)
        XFree(data);
    return status == Success && type != None && items > 0;
}

// None until GTK has created the underlying window, so callers that may come early have to check
// for it.
WindowManager::XId WindowManager::XWindow(wxTopLevelWindow& window) const
{
    static auto gdkWindow = Gtk<void* (*)(void*)>("gtk_widget_get_window");
    static auto xid = Gtk<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    void* gdk = window.m_widget ? gdkWindow(window.m_widget) : nullptr;
    return gdk ? XId(xid(gdk)) : XId(None);
}

bool WindowManager::WaitPlaced(wxTopLevelWindow& window, int timeoutMs) const
{
    // The window manager sets the frame's extents when it takes the window
    // in, and maps it once framed.
    const auto placed = [&] {
        // Looked up anew on every round, as the window may not exist at first. The None test comes
        // first because a request for a window that does not exist is an X error, which by default
        // ends the program.
        const XId xwindow = XWindow(window);
        XWindowAttributes attributes;
        return xwindow != None && HasProperty(xwindow, "_NET_FRAME_EXTENTS") &&
               XGetWindowAttributes(m_display, xwindow, &attributes) &&
               attributes.map_state == IsViewable && window.IsShownOnScreen();
    };
    if (!SpinUntil(placed, timeoutMs))
        return false;
    // The condition never holds, so this runs for the full settling time.
    SpinUntil([] { return false; }, kSettleMs);
    return true;
}

void WindowManager::SizeHints(wxTopLevelWindow& window, wxSize& smallest, wxSize& largest) const
{
    smallest = largest = wxSize();
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(m_display, XWindow(window), &hints, &supplied))
        return;
    // Each hint counts only if its flag is set, so a window with just a smallest size leaves
    // `largest` empty.
    if (hints.flags & PMinSize)
        smallest = wxSize(hints.min_width, hints.min_height);
    if (hints.flags & PMaxSize)
        largest = wxSize(hints.max_width, hints.max_height);
}

wxSize WindowManager::Size(wxTopLevelWindow& window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, XWindow(window), &attributes))
        return wxSize();
    return wxSize(attributes.width, attributes.height);
}
