// The program's start: MainApp::OnInit runs the splash, then shows the
// main window.
#include <gtest/gtest.h>

#include <wx/stdpaths.h>

#include "AboutDialog.h"
#include "DialogProbe.h"
#include "MainApp.h"
#include "MainFrame.h"

TEST(Startup, SplashForASecondThenTheMainWindow)
{
    MainApp& app = wxGetApp();
    bool splashWasAbout = false;
    bool mainShownDuringSplash = true;
    DialogProbe probe([&](wxDialog* dialog) {
        splashWasAbout = dynamic_cast<AboutDialog*>(dialog) != nullptr;
        mainShownDuringSplash = app.GetTopWindow() && app.GetTopWindow()->IsShown();
    });
    wxStopWatch clock;
    ASSERT_TRUE(app.CallOnInit());
    EXPECT_GE(clock.Time(), 950);
    EXPECT_EQ(probe.m_seen, 1);
    EXPECT_TRUE(splashWasAbout);
    EXPECT_FALSE(mainShownDuringSplash);

    auto* frame = dynamic_cast<MainFrame*>(app.GetTopWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(app.GetAppDisplayName(), "Tabulox");
    EXPECT_EQ(app.GetVendorDisplayName(), "Kestrava Software");
    EXPECT_FALSE(app.m_documentsDir.empty());
    EXPECT_EQ(frame->m_inputFolder, app.m_documentsDir);
    // No animated cursor file here: the stock hourglass.
    EXPECT_TRUE(app.m_busyCursor.IsOk());
    frame->Destroy();
    DispatchPending();
}
