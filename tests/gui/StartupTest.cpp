// The program's start: MainApp::OnInit runs the splash, then shows the
// main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/statbox.h>
#include <wx/stdpaths.h>

#include "AboutDialog.h"
#include "DialogProbe.h"
#include "LogCapture.h"
#include "MainApp.h"
#include "MainFrame.h"
#include "TempFolder.h"

namespace {

// Runs the program's start with `args` after the program name, as a
// desktop's "Open with" would start it, and returns its main window.
MainFrame* StartWith(std::vector<std::string> args)
{
    MainApp& app = wxGetApp();
    args.insert(args.begin(), "Tabulox");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    app.argc = static_cast<int>(args.size());
    app.argv.Init(app.argc, argv.data());
    DialogProbe splash([](wxDialog*) {});
    const bool started = app.CallOnInit();
    app.argc = 1;
    app.argv.Init(1, argv.data());
    EXPECT_TRUE(started);
    return dynamic_cast<MainFrame*>(app.GetTopWindow());
}

}  // namespace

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

TEST(Startup, FilesOnTheCommandLineAreChosenAsAPickWouldChooseThem)
{
    TempFolder temp;
    temp.Write("in/b.json", "[1]");
    temp.Write("in/A.json", "[1]");
    temp.Write("in/folder/c.json", "[1]");
    const wxString in = temp.File("in");
    const wxString previous = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(in));  // "b.json" below is relative to it

    LogCapture log;
    MainFrame* frame = StartWith({"b.json", (in + "/folder").utf8_string(),
                                  (in + "/A.json").utf8_string(),
                                  (in + "/gone.json").utf8_string(), "--gone"});
    wxSetWorkingDirectory(previous);
    ASSERT_NE(frame, nullptr);

    // Sorted, the folder passed over, the count shown, the output folder set.
    wxArrayString sorted;
    sorted.Add(in + "/A.json");
    sorted.Add(in + "/b.json");
    EXPECT_EQ(frame->m_inputFiles, sorted);
    EXPECT_EQ(frame->m_inputFilesText->GetValue(), in + "/A.json\n" + in + "/b.json\n");
    EXPECT_EQ(frame->FindWindow(ID_INPUT_GROUP)->GetLabel(), "Input Files: (2 selected)");
    EXPECT_EQ(frame->m_outputFolder, in);
    EXPECT_EQ(frame->m_outputFolderText->GetValue(), in);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->m_executeButton->IsEnabled());
    // What names nothing is reported once, every such name in it.
    EXPECT_EQ(log.Texts(wxLOG_Error), std::vector<wxString>{"Error - File not found:\n" + in +
                                                            "/gone.json\n" + in + "/--gone"});
    frame->Destroy();
    DispatchPending();
}

TEST(Startup, NothingOnTheCommandLineChoosesNothing)
{
    LogCapture log;
    MainFrame* frame = StartWith({});
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->m_inputFiles.empty());
    EXPECT_TRUE(frame->m_outputFolder.empty());
    EXPECT_TRUE(log.m_records.empty());
    frame->Destroy();
    DispatchPending();
}
