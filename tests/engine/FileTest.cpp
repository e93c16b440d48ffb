// Loading and saving real files: messages, the atomic save, and the public
// JSON parsing test suite.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <wx/wfstream.h>

#include "CSVStore.h"
#include "MappedFile.h"
#include "TestSupport.h"
#include "WorkbookCheck.h"
#include "kwxFileCommon.h"
#include "wxJSONFile.h"
#include "wxJSONValue.h"

namespace {

std::vector<std::string> ListFolder(const std::string& dir)
{
    if (!std::filesystem::is_directory(dir))
        return {};
    const std::set<std::string> names = TempFolder::Names(dir);
    return {names.begin(), names.end()};
}

class FileTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string dir = temp.Path().string();
};

TEST_F(FileTest, ConvertsAFileAndReplacesAnExistingOutput)
{
    WriteFile(dir + "/in.json", R"([{"a":1},{"a":2}])");
    WriteFile(dir + "/out.csv", "old content");
    chmod((dir + "/out.csv").c_str(), 0640);
    CSVStore store;
    LogCapture log;
    ASSERT_TRUE(store.LoadJSONFile(dir + "/in.json", false));
    store.SimplifyHeaders();
    ASSERT_TRUE(store.SaveCSVFile(dir + "/out.csv"));
    EXPECT_EQ(ReadFile(dir + "/out.csv"), "\xEF\xBB\xBF\"root\",\"a\"\n1,1\n2,2\n");
    struct stat st;
    ASSERT_EQ(stat((dir + "/out.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file keeps its permissions
    EXPECT_EQ(ListFolder(dir).size(), 2u);  // no temporary file left
    EXPECT_TRUE(log.Messages().empty());
}

// Rows beyond the spool's memory go through its temporary file and are
// copied into the output inside the kernel; the bytes must not change.
TEST_F(FileTest, LargeTableSavesTheSameBytesAsInMemory)
{
    std::string json = "[";
    for (int i = 0; i < 120000; ++i) {
        json += i ? "," : "";
        json += "{\"n\":" + std::to_string(i) + ",\"text\":\"line\\nwith \\\"quotes\\\", and commas\"}";
        if (i == 60000)
            json += ",{\"late\":true}";  // a column that earlier rows lack
    }
    json += "]";
    WriteFile(dir + "/big.json", json);
    CSVStore store;
    ASSERT_TRUE(store.LoadJSONFile(dir + "/big.json", false));
    ASSERT_TRUE(store.SaveCSVFile(dir + "/big.csv"));
    const std::string saved = ReadFile(dir + "/big.csv");
    EXPECT_GT(saved.size(), size_t(4 << 20));
    EXPECT_EQ(saved, store.CSVText());
    EXPECT_EQ(saved.substr(0, 51), "\xEF\xBB\xBF\"/\",\"/[]/n\",\"/[]/text\",\"/[]/late\"\n1,0,\"line\nwith");
    EXPECT_NE(saved.find("and commas\",\n2,1,"), std::string::npos);  // widened to the late column
}

// Another process may cut the input short while it is read: the pages past
// its new end read as zeros instead of killing the program, and the load
// is told to discard what it read.
TEST_F(FileTest, FileCutShortWhileMappedReadsAsZeros)
{
    const std::string path = dir + "/in.json";
    WriteFile(path, std::string(3 * 4096, ' '));
    {
        MappedFile file;
        ASSERT_EQ(file.Open(path), MappedFile::Status::Ok);
        ASSERT_EQ(truncate(path.c_str(), 0), 0);
        EXPECT_EQ(file.Data()[2 * 4096 + 5], '\0');
        EXPECT_TRUE(file.Truncated());
    }
    MappedFile again;  // a new view starts afresh
    WriteFile(path, "[1]");
    ASSERT_EQ(again.Open(path), MappedFile::Status::Ok);
    EXPECT_FALSE(again.Truncated());
}

TEST_F(FileTest, MissingFileAndFolderAsInput)
{
    CSVStore store;
    for (const std::string& path : {dir + "/missing.json", dir}) {
        LogCapture log;
        EXPECT_FALSE(store.LoadJSONFile(path, false));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Error - File not found:\n" + path});
    }
}

TEST_F(FileTest, UnreadableSpecialFilesFailWithoutHanging)
{
    const std::string fifo = dir + "/pipe.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        CSVStore store;
        LogCapture log;
        EXPECT_FALSE(store.LoadJSONFile(path, false));
        ASSERT_FALSE(log.Messages().empty());
    }
}

TEST_F(FileTest, MalformedFileReportsThenNamesTheFile)
{
    WriteFile(dir + "/bad.json", "{\"a\" 1}");
    CSVStore store;
    LogCapture log;
    EXPECT_FALSE(store.LoadJSONFile(dir + "/bad.json", false));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"line 1, column 6: expected ':' after a member name",
                                                      "ERROR: the JSON document is not well-formed",
                                                      "Error Reading JSON File:\n" + dir + "/bad.json"}));
    EXPECT_FALSE(store.m_hasData);
}

TEST_F(FileTest, SaveFailuresLeaveNothingBehind)
{
    CSVStore store;
    ASSERT_TRUE(store.LoadJSONText(R"({"a":1})", false));
    mkdir((dir + "/taken.csv").c_str(), 0755);
    for (const std::string& target : {dir + "/no/such/folder/out.csv", dir + "/taken.csv"}) {
        LogCapture log;
        EXPECT_FALSE(store.SaveCSVFile(target));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Error - Failed to open file:\n" + target});
    }
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"taken.csv"});
}

TEST_F(FileTest, NothingToSaveCreatesNoFile)
{
    CSVStore store;
    ASSERT_TRUE(store.LoadJSONText("[]", false));
    LogCapture log;
    EXPECT_FALSE(store.SaveCSVFile(dir + "/out.csv"));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(ListFolder(dir).empty());
}

TEST_F(FileTest, OutputMayReplaceItsOwnInput)
{
    WriteFile(dir + "/data.csv", R"({"k":"v"})");
    CSVStore store;
    ASSERT_TRUE(store.LoadJSONFile(dir + "/data.csv", false));
    ASSERT_TRUE(store.SaveCSVFile(dir + "/data.csv"));
    EXPECT_EQ(ReadFile(dir + "/data.csv"), "\xEF\xBB\xBF\"k\"\n\"v\"\n");
}

TEST_F(FileTest, LoadFromFileBuildsTheSameTable)
{
    WriteFile(dir + "/in.json", "{\"id\":7,\"tags\":[\"x\",\"y\"],\"id\":8}\n");
    wxFFileInputStream stream(dir + "/in.json", "rb");
    wxJSONValue value;
    ASSERT_TRUE(wxJSONFile::LoadFromFile(stream, value));
    ASSERT_TRUE(value.IsObject());
    EXPECT_EQ(value.GetMemberNames(), (std::vector<std::string>{"id", "tags"}));
    EXPECT_EQ(value.Size(), 2u);
    EXPECT_EQ(value.ItemAt("id").AsString(), "8");
    EXPECT_EQ(value.ItemAt("tags").ItemAt(size_t(1)).AsString(), "y");
    CSVStore store;
    ASSERT_TRUE(store.LoadJSONValue(value, false));
    EXPECT_EQ(store.CSVText(), "\xEF\xBB\xBF\"id\",\"tags\",\"tags[]\"\n8,1,\"x\"\n8,2,\"y\"\n");
}

// Records of a number and a text with commas and quotes; from element
// `late` on, each also has a member earlier ones lack.
std::string Records(int count, int late = -1)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        json += i ? ",\n" : "";
        json += "{\"n\":" + std::to_string(i) + ",\"text\":\"say \\\"hi\\\", then go\"";
        json += late >= 0 && i >= late ? ",\"late\":1}" : "}";
    }
    return json + "]";
}

// Opens the file without a name in `folder` this process has open (one
// made with O_TMPFILE), or gives -1.
int OpenUnnamedFileIn(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(folder + "/#", 0) == 0)
            return open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    }
    return -1;
}

ino_t Inode(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Rows that go straight into the file planned before the load: the saved
// bytes are those of a save without a plan, whether the header line fits
// the room kept for it (the planned file itself becomes the output) or the
// table is written anew.
TEST_F(FileTest, PlannedOutputSavesTheSameBytes)
{
    struct Case {
        const char* name;
        std::string json;
        bool simpleHeaders;
        bool inPlace;
    };
    const Case cases[] = {
        {"fixed columns", Records(5000), false, true},
        {"simple headers", Records(5000), true, true},
        {"a column after the rows left memory", Records(5000, 4000), true, false},
        // The load starts over, reading JSON Lines, into the same planned file.
        {"more after the array", Records(5000) + "\n[{\"n\":1}]", false, true},
        {"a large object read in one pass", "{\"count\":7,\"data\":" + Records(12000) + "}", false, true},
        {"a large object with a value after its array", "{\"data\":" + Records(12000) + ",\"count\":7}", false,
         true},
        {"a large object read again", "{\"data\":" + Records(12000) + ",\"count\":7,\"more\":[1]}", false, false},
    };
    // Rows leave memory after 64 KB; objects from 64 KB are large.
    constexpr size_t kRowMemory = 64 << 10;
    EngineOptions options;
    options.onePassInput = 64 << 10;
    options.largeValue = 256 << 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir + "/in.json", c.json);
        auto save = [&](bool plan, const std::string& out) {
            CSVStore store(kRowMemory);
            store.SetOptions(options);
            LogCapture log;
            if (plan)
                store.PlanOutput(out, c.simpleHeaders);
            EXPECT_TRUE(store.LoadJSONFile(dir + "/in.json", false));
            if (c.simpleHeaders)
                store.SimplifyHeaders();
            // The planned file has no name yet; held open, its inode cannot
            // be reused by another file.
            for (const std::string& name : ListFolder(dir))
                EXPECT_NE(name[0], '.') << name;
            const int planned = OpenUnnamedFileIn(dir);
            EXPECT_EQ(planned >= 0, plan);
            EXPECT_TRUE(store.SaveCSVFile(out));
            EXPECT_EQ(store.Counters().plannedSaves, plan && c.inPlace ? 1u : 0u);
            struct stat st;
            EXPECT_EQ(planned >= 0 && fstat(planned, &st) == 0 && st.st_ino == Inode(out), plan && c.inPlace);
            if (planned >= 0)
                close(planned);
            EXPECT_EQ(store.CSVText(), ReadFile(out));  // the rows stay readable
            EXPECT_TRUE(log.Messages().empty());
            return ReadFile(out);
        };
        const std::string expected = save(false, dir + "/plain.csv");
        EXPECT_GT(expected.size(), 2 * kRowMemory);
        EXPECT_EQ(save(true, dir + "/planned.csv"), expected);
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"in.json", "plain.csv", "planned.csv"}));
    }
}

// A plan that is not used (the load fails, or the table is saved under
// another name) leaves no temporary file behind, even while the store
// lives on (the desktop program converts file after file with one).
TEST_F(FileTest, UnusedPlanLeavesNothingBehind)
{
    std::string bad = Records(80000);
    bad.insert(bad.size() / 2, "{\"n\" 1},");
    WriteFile(dir + "/bad.json", bad);
    WriteFile(dir + "/good.json", Records(80000));
    CSVStore store;
    {
        LogCapture log;
        store.PlanOutput(dir + "/out.csv", false);
        EXPECT_FALSE(store.LoadJSONFile(dir + "/bad.json", false));
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"bad.json", "good.json"}));
    }
    store.PlanOutput(dir + "/out.csv", false);
    ASSERT_TRUE(store.LoadJSONFile(dir + "/good.json", false));
    ASSERT_TRUE(store.SaveCSVFile(dir + "/other.csv"));
    EXPECT_EQ(ReadFile(dir + "/other.csv"), store.CSVText());
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"bad.json", "good.json", "other.csv"}));
}

// A planned output the rows cannot go into as they are (a workbook, chosen
// columns, a form or a choice changed after planning): the rows wait in
// the planned file beside the output, and the save writes what a save
// without a plan writes, leaving no temporary file behind.
TEST_F(FileTest, PlannedOutputInAnotherFormIsWrittenAnew)
{
    using Set = std::function<void(CSVStore&)>;
    const Set none = [](CSVStore&) {};
    const Set workbook = [](CSVStore& store) { store.SetForm(OutputForm::Workbook); };
    const Set csv = [](CSVStore& store) { store.SetForm(OutputForm::Csv); };
    const Set columns = [](CSVStore& store) { store.SetColumns(ColumnChoice::Parse("text,n")); };
    struct Case {
        const char* name;
        Set beforePlan;
        Set beforeSave;
        const char* output;
    };
    const Case cases[] = {
        {"a workbook", workbook, none, "out.xlsx"},
        {"chosen columns", columns, none, "out.csv"},
        {"planned as CSV, saved as a workbook", none, workbook, "out.xlsx"},
        {"planned as a workbook, saved as CSV", workbook, csv, "out.csv"},
        {"columns chosen after planning", none, columns, "out.csv"},
    };
    constexpr size_t kRowMemory = 4 << 10;
    WriteFile(dir + "/in.json", Records(400));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto save = [&](bool plan, const std::string& out) {
            CSVStore store(kRowMemory);
            LogCapture log;
            c.beforePlan(store);
            if (plan)
                store.PlanOutput(out, true);
            EXPECT_TRUE(store.LoadJSONFile(dir + "/in.json", false));
            store.SimplifyHeaders();
            const int planned = OpenUnnamedFileIn(dir);
            struct stat st;
            EXPECT_EQ(planned >= 0 && fstat(planned, &st) == 0 && st.st_size > off_t(kRowMemory), plan);
            if (planned >= 0)
                close(planned);
            c.beforeSave(store);
            EXPECT_TRUE(store.SaveCSVFile(out));
            EXPECT_EQ(store.Counters().plannedSaves, 0u);
            EXPECT_TRUE(log.Messages().empty());
        };
        const std::string plain = dir + "/plain-" + c.output;
        const std::string planned = dir + "/" + c.output;
        save(false, plain);
        save(true, planned);
        if (std::string(c.output).ends_with(".xlsx"))
            EXPECT_EQ(CompareWorkbooks(planned, plain), "ok");
        else
            EXPECT_EQ(ReadFile(planned), ReadFile(plain));
        EXPECT_EQ(ListFolder(dir),
                  (std::vector<std::string>{"in.json", c.output, "plain-" + std::string(c.output)}));
        std::filesystem::remove(planned);
        std::filesystem::remove(plain);
    }
}

// Saving a new file replaces nothing, also when the name is taken between
// settling it and the end of the save (by another program, or a second
// conversion onto the same name): the file goes to the next free numbered
// name then, the one the numbered-name rule would have chosen, whether the
// rows went into a planned file or not.
TEST_F(FileTest, NewFileReplacesNothing)
{
    struct Case {
        const char* name;
        std::string plain;     // the output name before numbering
        std::string settled;   // the name settled before converting
        std::vector<std::string> takenMeanwhile;
        std::string written;
    };
    const Case cases[] = {
        {"still free", "t.csv", "t.csv", {}, "t.csv"},
        {"taken meanwhile", "t.csv", "t.csv", {"t.csv"}, "t(1).csv"},
        {"numbered name taken meanwhile", "t.csv", "t(1).csv", {"t.csv", "t(1).csv"}, "t(2).csv"},
        {"several dots", "a.b.csv", "a.b.csv", {"a.b.csv", "a.b(1).csv"}, "a.b(2).csv"},
        {"no extension", "report", "report", {"report"}, "report(1)"},
        {"hidden name", ".hidden", ".hidden", {".hidden"}, ".hidden(1)"},
    };
    WriteFile(dir + "/in.json", Records(80000));
    for (const Case& c : cases) {
        for (const bool plan : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (plan ? ", planned" : ""));
            TempFolder out;
            const std::string folder = out.Path().string() + "/";
            CSVStore store;
            LogCapture log;
            if (plan)
                store.PlanOutput(folder + c.settled, false, false);
            ASSERT_TRUE(store.LoadJSONFile(dir + "/in.json", false));
            for (const std::string& name : c.takenMeanwhile)
                WriteFile(folder + name, "other");
            wxString fileName = folder + c.settled;
            EXPECT_EQ(store.SaveNewCSVFile(fileName, folder + c.plain), CSVStore::NewFile::Saved);
            EXPECT_EQ(fileName, folder + c.written);
            EXPECT_TRUE(ReadFile(folder + c.written) == store.CSVText()) << "not the table";
            for (const std::string& name : c.takenMeanwhile)
                EXPECT_EQ(ReadFile(folder + name), "other") << name;
            EXPECT_EQ(ListFolder(out.Path().string()).size(), c.takenMeanwhile.size() + 1);
            EXPECT_TRUE(log.Messages().empty());
            // The same name as the numbered-name rule gives now.
            std::filesystem::remove(folder + c.written);
            wxFileName rule(folder + c.plain);
            ASSERT_TRUE(ksFileCommon::MakeNumberedFileName(rule));
            EXPECT_EQ(rule.GetFullPath(), folder + c.written);
        }
    }
}

TEST_F(FileTest, NewFileWithEveryNameTakenLeavesNothingBehind)
{
    WriteFile(dir + "/in.json", R"([{"a":1}])");
    TempFolder out;
    const std::string folder = out.Path().string() + "/";
    CSVStore store;
    LogCapture log;
    store.PlanOutput(folder + "t.csv", false, false);
    ASSERT_TRUE(store.LoadJSONFile(dir + "/in.json", false));
    WriteFile(folder + "t.csv", "other");
    for (int n = 1; n <= 9999; ++n)
        WriteFile(folder + "t(" + std::to_string(n) + ").csv", "other");
    wxString fileName = folder + "t.csv";
    EXPECT_EQ(store.SaveNewCSVFile(fileName), CSVStore::NewFile::NoFreeName);
    EXPECT_EQ(fileName, folder + "t.csv");
    EXPECT_EQ(ListFolder(out.Path().string()).size(), 10000u);
    EXPECT_EQ(ReadFile(folder + "t.csv"), "other");
    EXPECT_TRUE(log.Messages().empty());
}

// Every document of the public parsing suite: no crash, no hang; every
// valid one whose top level is an object or an array converts.
TEST(JsonTestSuite, EveryFileLoadsOrFailsCleanly)
{
    const std::string dir = JSON_TEST_SUITE_DIR;
    std::vector<std::string> files = ListFolder(dir);
    if (files.empty())
        GTEST_SKIP() << "the parsing suite is not beside this checkout: " << dir;
    for (const std::string& name : files) {
        const std::string text = ReadFile(dir + "/" + name);
        size_t first = text.find_first_not_of(" \t\r\n");
        const bool container = first != std::string::npos && (text[first] == '[' || text[first] == '{');
        CSVStore store;
        LogCapture log;
        const bool loaded = store.LoadJSONFile(dir + "/" + name, false);
        if (name[0] == 'y' && container) {
            EXPECT_TRUE(loaded) << name << ": " << (log.m_records.empty() ? "" : log.Messages()[0]);
        }
        if (loaded && store.m_hasData) {
            store.SimplifyHeaders();
            EXPECT_FALSE(store.CSVText().empty()) << name;
        }
    }
}

}  // namespace
