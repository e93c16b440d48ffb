// A batch with its dialogs on screen for real: the real log target, the
// overwrite question in its own modal loop, and the keyboard afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/log.h>

#include "FrameDriver.h"
#include "MyLogGui.h"
#include "ScreenDialogs.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

const wxString kQuestionCaption = "Warning";

class BatchOnScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(m_in);
        fs::create_directory(m_out);
        m_previousLog = wxLog::SetActiveTarget(m_log);
        wxTheApp->SetAppDisplayName("Tabulox");  // the captions name it
    }
    void TearDown() override
    {
        wxLog::SetActiveTarget(m_previousLog);
        delete m_log;
    }

    MainFrame& Frame() { return m_driver.Frame(); }

    // The files as a drop of them would choose them; the output folder first.
    void Choose(std::initializer_list<const char*> names)
    {
        Frame().m_outputFolder = m_out.string();
        wxArrayString files;
        for (const char* name : names)
            files.Add((m_in / name).string());
        ASSERT_TRUE(m_driver.Drop(Frame().m_panel, files));
        DispatchPendingEvents();  // EXECUTE is enabled at idle time
    }

    // EXECUTE, then the idle time after it, which shows the summary.
    void Execute()
    {
        m_driver.Click(wxID_OK);
        DispatchPendingEvents();
    }

    TempFolder m_temp;
    fs::path m_in = m_temp.Path() / "in";
    fs::path m_out = m_temp.Path() / "out";
    MyLogGui* m_log = new MyLogGui;
    wxLog* m_previousLog = nullptr;
    FrameDriver m_driver;
};

// The question is answered Yes, every message box closed.
int YesOrClose(const ScreenDialogs::Seen& seen)
{
    return seen.caption == kQuestionCaption ? wxID_YES : wxID_CANCEL;
}

}  // namespace

TEST_F(BatchOnScreenTest, MessagesOfTheRunComeAfterItNotOverTheQuestion)
{
    WriteFile(m_in / "a.json", "{\"open\": ");  // not JSON: logged, then the run goes on
    WriteFile(m_in / "b.json", R"([{"id": 1}])");
    WriteFile(m_out / "b.csv", "old\n");        // asked about
    Choose({"a.json", "b.json"});

    ScreenDialogs dialogs(YesOrClose);
    Execute();

    ASSERT_EQ(dialogs.m_seen.size(), 3u);
    const ScreenDialogs::Seen& question = dialogs.m_seen[0];
    const ScreenDialogs::Seen& errors = dialogs.m_seen[1];
    const ScreenDialogs::Seen& summary = dialogs.m_seen[2];
    const std::vector<wxString> mainWindow{"Tabulox"};
    EXPECT_EQ(question.caption, kQuestionCaption);
    EXPECT_TRUE(question.alreadyOpen.empty());
    EXPECT_EQ(question.onScreen, (std::vector<wxString>{"Tabulox", "Progress"}));
    // The error list waits for the end of the run: the question and the
    // progress dialog are gone.
    EXPECT_EQ(errors.caption, "Tabulox Error");
    EXPECT_TRUE(errors.alreadyOpen.empty());
    EXPECT_EQ(errors.onScreen, mainWindow);
    EXPECT_NE(errors.text.Find("Failed to load JSON file:"), wxNOT_FOUND) << errors.text;
    EXPECT_EQ(summary.caption, "Tabulox Information");
    EXPECT_EQ(summary.text, "Converted 1 out of 2 files.\n");
    EXPECT_TRUE(summary.alreadyOpen.empty());
    EXPECT_EQ(summary.onScreen, mainWindow);
    EXPECT_NE(ReadFile(m_out / "b.csv"), "old\n");
}

TEST_F(BatchOnScreenTest, EscapeClosesTheWindowAfterABatch)
{
    WriteFile(m_in / "a.json", R"([{"id": 1}])");
    Choose({"a.json"});
    Frame().m_executeButton->SetFocus();  // where a click on it leaves the focus
    ScreenDialogs dialogs(YesOrClose);
    Execute();
    ASSERT_EQ(dialogs.m_seen.size(), 1u);
    EXPECT_EQ(dialogs.m_seen[0].text, "Converted 1 out of 1 files.\n");

    wxWeakRef<MainFrame> frame(&Frame());
    EXPECT_TRUE(PressEscapeUntil(frame.get(), [&] { return !frame; }))
        << "Escape left the window open";
}
