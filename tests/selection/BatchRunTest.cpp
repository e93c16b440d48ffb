// EXECUTE on the real main window: files chosen with the pickers, the
// overwrite question answered, results checked on disk and in the log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <wx/config.h>
#include <wx/menu.h>

#include "CSVStore.h"
#include "DialogAnswers.h"
#include "FrameDriver.h"
#include "TestSupport.h"
#include "WorkbookCheck.h"
#include "kwxFileCommon.h"

namespace fs = std::filesystem;

namespace {

const std::string kOld = "old contents\n";

class BatchRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(m_in);
        fs::create_directory(m_out);
    }

    MainFrame& Frame() { return m_driver.Frame(); }

    // An input whose CSV text is known: one row carrying `value`.
    void Input(const std::string& name, const std::string& value)
    {
        WriteFile(m_in / name, R"([{"id": 1, "item": {"name": ")" + value + R"("}}])");
    }

    // What the engine makes of an input, with the window's settings.
    std::string Expected(const std::string& name)
    {
        CSVStore store;
        EXPECT_TRUE(store.LoadJSONText(ReadFile(m_in / name), false));
        store.SimplifyHeaders();
        return store.CSVText();
    }

    // Picks every file of the input folder (`filterIndex` 2: all files) and
    // the output folder.
    void Choose(size_t count, int filterIndex = 0)
    {
        wxTEST_DIALOG(m_driver.Click(ID_INPUT_BROWSE),
                      ChooseFiles(wxString(m_in.string()), count, filterIndex));
        wxTEST_DIALOG(m_driver.Click(ID_OUTPUT_BROWSE), ChooseFolder(wxString(m_out.string())));
        ASSERT_EQ(Frame().m_inputFiles.size(), count);
        ASSERT_EQ(Frame().m_outputFolder, wxString(m_out.string()));
    }

    // EXECUTE where no question may come up.
    void Execute()
    {
        GTestModalHook noDialog(__FILE__, __LINE__);
        m_driver.Click(wxID_OK);
        noDialog.CheckUnmetExpectations();
    }

    wxString OutPath(const std::string& name) { return wxString((m_out / name).string()); }
    wxString InPath(const std::string& name) { return wxString((m_in / name).string()); }
    std::vector<wxString> Summary(int converted, int total)
    {
        return {wxString::Format("Converted %i out of %i files.\n", converted, total)};
    }
    std::vector<std::string> OutputNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    LogCapture m_log;
    TempFolder m_temp;
    fs::path m_in = m_temp.Path() / "in";
    fs::path m_out = m_temp.Path() / "out";
    FrameDriver m_driver;
};

}  // namespace

TEST_F(BatchRunTest, ThreeNewOutputs)
{
    Input("a.json", "first");
    Input("b.json", "second");
    Input("c.json", "third");
    Choose(3);
    Execute();
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(ReadFile(m_out / (name + std::string(".csv"))), Expected(name + std::string(".json")))
            << name;
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
    EXPECT_EQ(m_log.Texts(wxLOG_Message), Summary(3, 3));
}

TEST_F(BatchRunTest, NoSkipsSilentlyAndTheNextExistingOutputIsAskedAgain)
{
    Input("a.json", "first");
    Input("b.json", "second");
    Input("c.json", "third");
    WriteFile(m_out / "a.csv", kOld);
    WriteFile(m_out / "c.csv", kOld);
    Choose(3);
    SeenQuestion first, second;
    // The refusing button is the dialog's Cancel button, labelled No.
    wxTEST_DIALOG(m_driver.Click(wxID_OK), AnswerQuestion(wxID_CANCEL, &first),
                  AnswerQuestion(wxID_YES, &second));
    EXPECT_EQ(first.message, ksFileCommon::FileExistsQuestion(OutPath("a.csv"), true));
    EXPECT_EQ(second.message, ksFileCommon::FileExistsQuestion(OutPath("c.csv"), true));
    EXPECT_EQ(ReadFile(m_out / "a.csv"), kOld);
    EXPECT_EQ(ReadFile(m_out / "b.csv"), Expected("b.json"));
    EXPECT_EQ(ReadFile(m_out / "c.csv"), Expected("c.json"));
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
    EXPECT_EQ(m_log.Texts(wxLOG_Message), Summary(2, 3));
}

TEST_F(BatchRunTest, YesToAllOverwritesEveryLaterExistingOutputWithoutAsking)
{
    for (const char* name : {"a", "b", "c"}) {
        Input(name + std::string(".json"), name);
        WriteFile(m_out / (name + std::string(".csv")), kOld);
    }
    Choose(3);
    // "YES TO &ALL" is the dialog's No button.
    wxTEST_DIALOG(m_driver.Click(wxID_OK), AnswerQuestion(wxID_NO));
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(ReadFile(m_out / (name + std::string(".csv"))), Expected(name + std::string(".json")))
            << name;
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
    EXPECT_EQ(m_log.Texts(wxLOG_Message), Summary(3, 3));
}

TEST_F(BatchRunTest, KeepAllWritesNumberedCopiesOfEveryLaterExistingOutput)
{
    Input("b.json", "second");
    Input("orders.json", "first");
    Input("z.json", "third");
    WriteFile(m_out / "orders.csv", kOld);
    WriteFile(m_out / "z.csv", kOld);
    WriteFile(m_out / "z(1).csv", kOld);
    Choose(3);
    // "KEEP ALL" is the dialog's Help button; asked once, for orders.csv.
    wxTEST_DIALOG(m_driver.Click(wxID_OK), AnswerQuestion(wxID_HELP));
    EXPECT_EQ(ReadFile(m_out / "b.csv"), Expected("b.json"));  // new: plain name
    EXPECT_EQ(ReadFile(m_out / "orders.csv"), kOld);
    EXPECT_EQ(ReadFile(m_out / "orders(1).csv"), Expected("orders.json"));
    EXPECT_EQ(ReadFile(m_out / "z.csv"), kOld);
    EXPECT_EQ(ReadFile(m_out / "z(1).csv"), kOld);
    EXPECT_EQ(ReadFile(m_out / "z(2).csv"), Expected("z.json"));
    EXPECT_EQ(m_log.Texts(wxLOG_Message), Summary(3, 3));
}

TEST_F(BatchRunTest, ReadOnlyExistingOutputIsReportedAndSkipped)
{
    Input("a.json", "first");
    Input("b.json", "second");
    WriteFile(m_out / "a.csv", kOld);
    // Only the output's own bits may stand in the way, for any user.
    fs::permissions(m_temp.Path(), fs::perms::all);
    fs::permissions(m_out, fs::perms::all);
    fs::permissions(m_out / "a.csv", fs::perms::owner_read | fs::perms::others_read);
    Choose(2);
    {
        AccessAsNobody asNobody;
        if (!asNobody.Ok())
            GTEST_SKIP() << "running as root and the real user cannot be switched, so a "
                            "read-only file would be writable";
        Execute();  // no question for a file that cannot be written
    }
    EXPECT_EQ(ReadFile(m_out / "a.csv"), kOld);
    EXPECT_EQ(ReadFile(m_out / "b.csv"), Expected("b.json"));
    EXPECT_EQ(m_log.Texts(wxLOG_Error),
              std::vector<wxString>{"Error - File is in use, or you do not have write permission:\n" +
                                    OutPath("a.csv") + "\n"});
    EXPECT_EQ(m_log.Texts(wxLOG_Message), Summary(1, 2));
}

TEST_F(BatchRunTest, SameNameWithAnotherExtensionMeetsTheFirstOutput)
{
    Input("x.json", "json");
    Input("x.txt", "text");
    Choose(2, 2);  // all files
    ASSERT_EQ(Frame().m_inputFiles, Paths({InPath("x.json"), InPath("x.txt")}));
    SeenQuestion seen;
    wxTEST_DIALOG(m_driver.Click(wxID_OK), AnswerQuestion(wxID_HELP, &seen));
    EXPECT_EQ(seen.message, ksFileCommon::FileExistsQuestion(OutPath("x.csv"), true));
    EXPECT_EQ(ReadFile(m_out / "x.csv"), Expected("x.json"));
    EXPECT_EQ(ReadFile(m_out / "x(1).csv"), Expected("x.txt"));
    EXPECT_EQ(m_log.Texts(wxLOG_Message), Summary(2, 2));
}

TEST_F(BatchRunTest, FailuresAreReportedAndTheBatchGoesOn)
{
    WriteFile(m_in / "a.json", "[]");            // nothing to convert
    WriteFile(m_in / "b.json", "{\"open\": ");   // not well-formed
    Input("c.json", "fine");
    Choose(3);
    Execute();
    EXPECT_EQ(OutputNames(), std::vector<std::string>{"c.csv"});
    const std::vector<wxString> errors = m_log.Texts(wxLOG_Error);
    ASSERT_GE(errors.size(), 3u);  // the reader's own words come first
    EXPECT_EQ(errors.front(), "No JSON contents to save:\n" + InPath("a.json"));
    EXPECT_EQ(errors.back(), "Failed to load JSON file:\n" + InPath("b.json"));
    EXPECT_EQ(m_log.Texts(wxLOG_Message), Summary(1, 3));
}

TEST_F(BatchRunTest, KeepDateAndTimeCopiesTheModificationTime)
{
    Input("a.json", "first");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400) +
                     std::chrono::nanoseconds(123456789);
    fs::last_write_time(m_in / "a.json", old);
    Choose(1);

    Frame().m_keepFileTimeCheck->SetValue(false);
    Execute();
    EXPECT_GT(fs::last_write_time(m_out / "a.csv"), old + std::chrono::hours(24));

    fs::remove(m_out / "a.csv");
    Frame().m_keepFileTimeCheck->SetValue(true);  // read when EXECUTE is pressed
    Execute();
    EXPECT_EQ(fs::last_write_time(m_out / "a.csv"), old);
    EXPECT_EQ(ReadFile(m_out / "a.csv"), Expected("a.json"));
    EXPECT_EQ(m_log.Texts(wxLOG_Message), (std::vector<wxString>{Summary(1, 1)[0], Summary(1, 1)[0]}));
}

// The Options menu's choices reach the batch; the menu's defaults give the
// program's own form, as every test above checks.
TEST_F(BatchRunTest, OptionsMenuChoicesShapeTheFilesWritten)
{
    Input("a.json", "first");
    Choose(1);
    for (wxWindowID id : {ID_DELIMITER_TAB, ID_CRLF}) {
        Frame().GetMenuBar()->Check(id, true);
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetInt(1);
        Frame().ProcessWindowEvent(click);
    }
    Execute();
    EXPECT_EQ(ReadFile(m_out / "a.csv"), "\xEF\xBB\xBF\"root\"\t\"id\"\t\"name\"\r\n1\t1\t\"first\"\r\n");
    wxConfigBase::Get()->DeleteAll();  // not kept for the next test
}

// With workbooks chosen in the Options menu the batch writes name.xlsx,
// with the same question and numbered names as for CSV files.
TEST_F(BatchRunTest, WorkbooksChosenInTheOptionsMenu)
{
    Input("a.json", "first");
    Input("b.json", "=second");
    WriteFile(m_out / "a.xlsx", kOld);
    Choose(2);
    wxCommandEvent choose(wxEVT_MENU, ID_FORM_WORKBOOK);
    Frame().GetMenuBar()->Check(ID_FORM_WORKBOOK, true);
    Frame().ProcessWindowEvent(choose);
    SeenQuestion seen;
    wxTEST_DIALOG(m_driver.Click(wxID_OK), AnswerQuestion(wxID_HELP, &seen));
    wxConfigBase::Get()->DeleteAll();  // the choice is kept: not for the next test
    EXPECT_EQ(seen.message, ksFileCommon::FileExistsQuestion(OutPath("a.xlsx"), true));
    EXPECT_EQ(ReadFile(m_out / "a.xlsx"), kOld);
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"a(1).xlsx", "a.xlsx", "b.xlsx"}));
    for (const auto& [input, output] : {std::pair{"a", "a(1)"}, std::pair{"b", "b"}}) {
        WriteFile(m_temp.Path() / (input + std::string(".csv")), Expected(input + std::string(".json")));
        EXPECT_EQ(CheckWorkbook(m_temp.Path() / (input + std::string(".csv")),
                                m_out / (output + std::string(".xlsx")), input),
                  "ok")
            << input;
    }
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
    EXPECT_EQ(m_log.Texts(wxLOG_Message), Summary(2, 2));
}
