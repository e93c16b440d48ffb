// The batch without a window: cancelling, settings, and the numbered name
// that cannot be found.
#include <gtest/gtest.h>

#include <filesystem>

#include "BatchConverter.h"
#include "BatchDialogs.h"
#include "CSVStore.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Stands for the user: cancels while file `cancelDuring` (0-based) is
// converted, so the click is seen at the next announcement, and answers
// every question with `answer`.
class ScriptedDialogs : public BatchDialogs {
public:
    int cancelDuring = -1;
    int answer = wxID_NO;
    bool answerForAll = false;
    std::vector<int> announced;
    std::vector<wxString> asked;

    void ShowProgress(int done) override
    {
        announced.push_back(done);
        m_cancelled = cancelDuring >= 0 && done > cancelDuring;
    }
    bool WasCancelled() override { return m_cancelled; }
    int AskOverwrite(bool* applyToAll, const wxString& outputPath) override
    {
        asked.push_back(outputPath);
        *applyToAll = answerForAll;
        return answer;
    }

private:
    bool m_cancelled = false;
};

class BatchConverterTest : public testing::Test {
protected:
    wxArrayString Inputs(int count)
    {
        wxArrayString inputs;
        for (int i = 0; i < count; ++i) {
            const std::string name = wxString::Format("f%d.json", i).utf8_string();
            WriteFile(m_temp.Path() / name,
                      wxString::Format(R"({"text": "<b>bold</b>", "n": %d})", i).utf8_string());
            inputs.Add(m_temp.File(name));
        }
        return inputs;
    }

    LogCapture m_log;
    TempFolder m_temp;
    CSVStore m_store;
    ScriptedDialogs m_dialogs;
    BatchConverter m_batch{m_store, m_dialogs};
};

}  // namespace

// The click made during file 2 is taken when file 3 is announced; file 3
// is converted too, then the run stops.
TEST_F(BatchConverterTest, CancelStopsAfterTheFileAnnouncedWithIt)
{
    const wxArrayString inputs = Inputs(10);
    m_dialogs.cancelDuring = 1;  // clicked while the second file converts
    EXPECT_EQ(m_batch.Run(inputs, m_temp.Str(), {}), 3);
    EXPECT_EQ(m_dialogs.announced, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(fs::exists(m_temp.Path() / "f2.csv"));
    EXPECT_FALSE(fs::exists(m_temp.Path() / "f3.csv"));
}

TEST_F(BatchConverterTest, OutputNames)
{
    struct {
        const char* input;
        const char* output;
    } const cases[] = {
        {"/data/orders.json", "/out/orders.csv"},
        {"/data/report.2021.json", "/out/report.2021.csv"},
        {"/data/notes", "/out/notes.csv"},
        {"/da.ta/notes", "/out/notes.csv"},
        {"/data/a..json", "/out/a.csv"},
        {"/data/data.json.gz", "/out/data.csv"},
        {"/data/data.jsonl.ZST", "/out/data.csv"},
        {"/data/dump.gz", "/out/dump.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchConverter::OutputFileFor(c.input, "/out").GetFullPath(), c.output) << c.input;
}

TEST_F(BatchConverterTest, SettingsApplyToEveryFile)
{
    const wxArrayString inputs = Inputs(2);
    BatchOptions options;
    options.stripHtml = true;
    options.simpleHeaders = false;
    EXPECT_EQ(m_batch.Run(inputs, m_temp.Str(), options), 2);
    for (const char* name : {"f0", "f1"}) {
        CSVStore expected;
        ASSERT_TRUE(expected.LoadJSONText(ReadFile(m_temp.Path() / (name + std::string(".json"))),
                                          true));
        EXPECT_EQ(ReadFile(m_temp.Path() / (name + std::string(".csv"))), expected.CSVText());
        EXPECT_EQ(ReadFile(m_temp.Path() / (name + std::string(".csv"))).find("<b>"),
                  std::string::npos);
    }
}

TEST_F(BatchConverterTest, KeepAllWithEveryNumberTakenReportsAndSkips)
{
    const wxArrayString inputs = Inputs(2);
    WriteFile(m_temp.Path() / "f0.csv", "old");
    WriteFile(m_temp.Path() / "f1.csv", "old");
    for (int n = 1; n <= 9999; ++n)
        WriteFile(m_temp.Path() / wxString::Format("f0(%d).csv", n).utf8_string(), "");
    m_dialogs.answer = wxID_DUPLICATE;
    m_dialogs.answerForAll = true;

    EXPECT_EQ(m_batch.Run(inputs, m_temp.Str(), {}), 1);
    EXPECT_EQ(m_dialogs.asked, std::vector<wxString>{m_temp.File("f0.csv")});
    EXPECT_EQ(m_log.Texts(wxLOG_Error),
              std::vector<wxString>{"Error saving to duplicate file name:\n" + m_temp.File("f0.csv")});
    EXPECT_EQ(ReadFile(m_temp.Path() / "f0.csv"), "old");
    EXPECT_EQ(ReadFile(m_temp.Path() / "f1.csv"), "old");
    EXPECT_TRUE(fs::exists(m_temp.Path() / "f1(1).csv"));  // remembered answer
}
