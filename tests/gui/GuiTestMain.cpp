// Runs the GUI tests inside an initialised wxWidgets whose application
// object is the program's own MainApp; its OnInit (splash, main window) runs
// only where a test asks for it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/memconf.h>

#include "MainApp.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);

namespace {
// A virtual X server resets when its last client leaves, and refuses
// connections meanwhile; with tests starting and ending side by side that
// happens often. Wait until the server takes us, and hold this connection
// for the whole run so it cannot reset under our feet.
Display* HoldDisplay()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

// Library assertions, including unmet dialog expectations of wxTEST_DIALOG,
// fail the running test.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func << ": " << cond << " " << msg;
}
}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    wxLog::SetLogLevel(wxLOG_Info);
    wxSetAssertHandler(FailOnAssert);
    Display* display = HoldDisplay();
    if (!display || !wxEntryStart(argc, argv)) {
        fprintf(stderr, "Cannot start wxWidgets: is there a display (xvfb-run)?\n");
        return 1;
    }
    // The options the windows keep stay in memory, never in the home folder.
    wxConfigBase::Set(new wxMemoryConfig);
    const int result = RUN_ALL_TESTS();
    delete wxConfigBase::Set(nullptr);
    wxEntryCleanup();
    XCloseDisplay(display);
    return result;
}
