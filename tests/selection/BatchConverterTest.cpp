// The batch without a window: cancelling, settings, and the numbered name
// that cannot be found.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "BatchConverter.h"
#include "BatchDialogs.h"
#include "CSVStore.h"
#include "ChildRun.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Stands for the user: cancels at the first progress shown that
// `cancelWhen` picks, and answers every question with `answer`.
class ScriptedDialogs : public BatchDialogs {
public:
    std::function<bool(const BatchPosition&)> cancelWhen = [](const BatchPosition&) { return false; };
    int answer = wxID_NO;
    bool answerForAll = false;
    std::vector<BatchPosition> shown;
    std::vector<wxString> asked;

    // Files announced, in order.
    std::vector<int> Announced() const
    {
        std::vector<int> files;
        for (const BatchPosition& position : shown)
            if (files.empty() || files.back() != position.files)
                files.push_back(position.files);
        return files;
    }

    void ShowProgress(const BatchPosition& position) override
    {
        shown.push_back(position);
        m_cancelled = m_cancelled || cancelWhen(position);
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
    // Clicked while the second file converts, seen when the third is announced.
    m_dialogs.cancelWhen = [](const BatchPosition& position) { return position.files == 2; };
    EXPECT_EQ(m_batch.Run(inputs, m_temp.Str(), {}), 3);
    EXPECT_EQ(m_dialogs.Announced(), (std::vector<int>{0, 1, 2}));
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
    EXPECT_EQ(BatchConverter::OutputFileFor("/data/data.json.gz", "/out", OutputForm::Workbook).GetFullPath(),
              "/out/data.xlsx");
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

// Only a file the user agreed to lose is replaced. Another program writing
// the output's name while the file converts keeps its file, and the result
// goes to the next free numbered name (with the input's modification time):
// when no question was asked, and under KEEP ALL; an answer to replace
// still replaces.
TEST_F(BatchConverterTest, NameTakenWhileConvertingIsKeptUnlessReplacing)
{
    struct Case {
        const char* name;
        bool existing;         // out/f0.csv is there before the batch
        int answer;
        const char* settled;   // the name the batch settles on, taken meanwhile
        const char* written;
    };
    const Case cases[] = {
        {"no question", false, wxID_NO, "f0.csv", "f0(1).csv"},
        {"keep all", true, wxID_DUPLICATE, "f0(1).csv", "f0(2).csv"},
        {"replace", true, wxID_YES, "f0.csv", "f0.csv"},
    };
    std::string big = "[";
    for (int i = 0; i < 100000; ++i)
        big += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"text\":\"" + std::string(40, 'x') + "\"}";
    WriteFile(m_temp.Path() / "f0.json", big + "]");
    const timespec past[2] = {{981173106, 0}, {981173106, 0}};
    utimensat(AT_FDCWD, (m_temp.Path() / "f0.json").c_str(), past, 0);
    BatchOptions options;
    options.keepFileTime = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = m_temp.Path() / c.name;
        fs::create_directory(out);
        if (c.existing)
            WriteFile(out / "f0.csv", "old");
        m_dialogs.answer = c.answer;
        m_dialogs.answerForAll = true;
        std::thread otherProgram([&] {
            EXPECT_TRUE(WaitForOpenFile(getpid(), out));
            WriteFile(out / c.settled, "other");
        });

        EXPECT_EQ(m_batch.Run(Paths({m_temp.File("f0.json")}), out.string(), options), 1);
        otherProgram.join();

        CSVStore expected;
        ASSERT_TRUE(expected.LoadJSONFile(m_temp.File("f0.json"), false));
        expected.SimplifyHeaders();
        EXPECT_TRUE(ReadFile(out / c.written) == expected.CSVText()) << "not the result in " << c.written;
        if (std::string(c.settled) != c.written) {
            EXPECT_EQ(ReadFile(out / c.settled), "other");
        }
        if (c.existing && std::string(c.written) != "f0.csv") {
            EXPECT_EQ(ReadFile(out / "f0.csv"), "old");
        }
        struct stat st;
        ASSERT_EQ(stat((out / c.written).c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, past[0].tv_sec);
        EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
    }
}

// The console's dialect switches, chosen for a batch, shape every file.
TEST_F(BatchConverterTest, DialectShapesTheBytesOfEveryFile)
{
    const std::string json = R"([{"f": "=1+2", "t": "a;b"}, {"f": 3, "t": "x\ny", "n": [1, 2]}])";
    WriteFile(m_temp.Path() / "a.json", json);
    WriteFile(m_temp.Path() / "b.json", json);
    BatchOptions options;
    options.dialect.delimiter = ';';
    options.dialect.crlf = true;
    options.dialect.bom = false;
    options.dialect.safeCells = true;
    EXPECT_EQ(m_batch.Run(Paths({m_temp.File("a.json"), m_temp.File("b.json")}), m_temp.Str(), options), 2);
    const std::string expected =
        "\"root\";\"f\";\"t\";\"n\";\"n_1\"\r\n"
        "1;\"'=1+2\";\"a;b\";;\r\n"
        "2;3;\"x\ny\";1;1\r\n"
        "2;3;\"x\ny\";2;2\r\n";
    EXPECT_EQ(ReadFile(m_temp.Path() / "a.csv"), expected);
    EXPECT_EQ(ReadFile(m_temp.Path() / "b.csv"), expected);

    // The default dialect again: the program's own form, with its BOM.
    m_dialogs.answer = wxID_YES;
    EXPECT_EQ(m_batch.Run(Paths({m_temp.File("a.json")}), m_temp.Str(), {}), 1);
    CSVStore plain;
    ASSERT_TRUE(plain.LoadJSONText(json, false));
    plain.SimplifyHeaders();
    EXPECT_EQ(ReadFile(m_temp.Path() / "a.csv"), plain.CSVText());
}

// Progress inside a file: a Cancel taken while the first of three large
// files is read lets that file finish whole, and no other starts.
TEST_F(BatchConverterTest, CancelInsideAFileFinishesItAndStartsNoOther)
{
    std::string json = "[";
    for (int i = 0; i < 60000; ++i)
        json += (i ? ",\n" : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":"n","tags":[1,2]})";
    json += "]";
    wxArrayString inputs;
    for (const char* name : {"f0.json", "f1.json", "f2.json"}) {
        WriteFile(m_temp.Path() / name, json);
        inputs.Add(m_temp.File(name));
    }
    // Every reading told is shown: the clock moves a second each time it is read.
    BatchConverter batch(m_store, m_dialogs, [t = 0.0]() mutable { return t += 1; });
    m_dialogs.cancelWhen = [](const BatchPosition& position) { return position.bytes > 0; };

    EXPECT_EQ(batch.Run(inputs, m_temp.Str(), {}), 1);
    CSVStore whole;
    ASSERT_TRUE(whole.LoadJSONText(json, false));
    whole.SimplifyHeaders();
    EXPECT_EQ(ReadFile(m_temp.Path() / "f0.csv"), whole.CSVText());
    EXPECT_FALSE(fs::exists(m_temp.Path() / "f1.csv"));
    EXPECT_EQ(m_dialogs.Announced(), std::vector<int>{0});
    ASSERT_GE(m_dialogs.shown.size(), 3u) << "the file's reading is shown";
    for (size_t i = 1; i < m_dialogs.shown.size(); ++i) {
        EXPECT_EQ(m_dialogs.shown[i].totalBytes, 3 * json.size());
        EXPECT_GE(m_dialogs.shown[i].bytes, m_dialogs.shown[i - 1].bytes);
        EXPECT_LE(m_dialogs.shown[i].bytes, json.size());
    }
}
