// The preview without its window: the rows and header a file gives with the
// chosen options, the stop after the rows shown, and the messages of a file
// that gives no table, none of which reach the program's log.
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "PreviewTable.h"
#include "TempFolder.h"

namespace {

std::vector<wxString> Cells(std::initializer_list<const char*> cells)
{
    return std::vector<wxString>(cells.begin(), cells.end());
}

// An array of `count` records; record `extraAt` (if any) has one more member.
std::string Records(int count, int extraAt = -1)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        json += (i ? ",\n" : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":"n)" +
                std::to_string(i) + "\"";
        if (i == extraAt)
            json += R"(,"late":1)";
        json += "}";
    }
    return json + "]";
}

class PreviewTableTest : public testing::Test {
protected:
    wxString Input(const std::string& name, const std::string& json)
    {
        WriteFile(m_temp.Path() / name, json);
        return m_temp.File(name);
    }

    LogCapture m_log;  // must stay empty: the preview keeps its messages
    TempFolder m_temp;
    PreviewTable m_table;
};

}  // namespace

TEST_F(PreviewTableTest, SmallFileWhole)
{
    const wxString path = Input("a.json", R"({"order": 7, "items": [{"sku": "A1"}, {"sku": "B,2"}]})");
    ASSERT_TRUE(m_table.Load(path, {}));
    EXPECT_TRUE(m_table.Loaded());
    EXPECT_EQ(m_table.Header(), Cells({"order", "items", "sku"}));
    ASSERT_EQ(m_table.Rows().size(), 2u);
    EXPECT_EQ(m_table.Rows()[1], Cells({"7", "2", "B,2"}));
    EXPECT_EQ(m_table.Columns(), 3u);
    EXPECT_FALSE(m_table.More());
    EXPECT_TRUE(m_table.Messages().empty());
    EXPECT_TRUE(m_log.m_records.empty());
    EXPECT_EQ(TempFolder::Names(m_temp.Path()), std::set<std::string>{"a.json"}) << "nothing written";
}

TEST_F(PreviewTableTest, ShowsTheCellsAsTheOptionsWriteThem)
{
    const wxString path = Input("a.json", R"([{"f": "=1+2", "t": "<b>a;b</b>"}])");
    BatchOptions options;
    options.simpleHeaders = false;
    options.stripHtml = true;
    options.dialect.delimiter = ';';
    options.dialect.crlf = true;
    options.dialect.bom = false;
    options.dialect.safeCells = true;
    ASSERT_TRUE(m_table.Load(path, options));
    EXPECT_EQ(m_table.Header(), Cells({"/", "/[]/f", "/[]/t"}));
    ASSERT_EQ(m_table.Rows().size(), 1u);
    EXPECT_EQ(m_table.Rows()[0], Cells({"1", "'=1+2", "a;b"}));
}

TEST_F(PreviewTableTest, RowsUpToTheLimitAndWhetherTheFileGoesOn)
{
    const std::pair<int, bool> cases[] = {{199, false}, {200, false}, {201, true}, {100000, true}};
    for (const auto& [count, more] : cases) {
        ASSERT_TRUE(m_table.Load(Input("a.json", Records(count)), {})) << count;
        EXPECT_EQ(m_table.Rows().size(), std::min<size_t>(count, PreviewTable::kRows)) << count;
        EXPECT_EQ(m_table.More(), more) << count;
        EXPECT_EQ(m_table.Rows().back().front(), wxString::Format("%zu", m_table.Rows().size())) << count;
    }
}

// The reading stops once the rows are there: broken JSON far behind them
// is never reached, and a column that appears there is not shown.
TEST_F(PreviewTableTest, ReadsNoMoreThanTheRowsShownNeed)
{
    const std::string json = Records(100000, 90000);
    const wxString path = Input("a.json", json.substr(0, json.size() - 1) + ", {\"id\": ");
    ASSERT_TRUE(m_table.Load(path, {}));
    EXPECT_TRUE(m_table.Messages().empty()) << m_table.Messages().front();
    EXPECT_EQ(m_table.Header(), Cells({"root", "id", "name"}));
    EXPECT_EQ(m_table.Rows().size(), PreviewTable::kRows);
    EXPECT_TRUE(m_table.More());
}

TEST_F(PreviewTableTest, FileWithoutATableGivesItsMessages)
{
    const wxString missing = m_temp.File("missing.json");
    const wxString broken = Input("broken.json", "{\"open\": ");
    const wxString empty = Input("empty.json", "[]");
    struct {
        wxString path;
        wxString last;
    } const cases[] = {
        {missing, "Failed to load JSON file:\n" + missing},
        {broken, "Failed to load JSON file:\n" + broken},
        {empty, "No JSON contents to save:\n" + empty},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(m_table.Load(c.path, {}));
        EXPECT_FALSE(m_table.Loaded());
        ASSERT_FALSE(m_table.Messages().empty());
        EXPECT_EQ(m_table.Messages().back(), c.last);
    }
    EXPECT_EQ(m_table.Messages().size(), 1u);  // the last load's only
    EXPECT_TRUE(m_log.m_records.empty());
}

TEST(PreviewTable, IsNumberTakesNumbersAsTheTableWritesThem)
{
    for (const char* number : {"0", "7", "-12", "3.141592653589793", "1e+100", "1e400", "-2.5E-3", "1001"})
        EXPECT_TRUE(PreviewTable::IsNumber(number)) << number;
    for (const char* text : {"", "-", "1.", ".5", "1e", "1e+", "+1", "1 ", " 1", "1,5", "0x10", "true",
                             "NW1 6XE", "2026-11-28", "'-1"})
        EXPECT_FALSE(PreviewTable::IsNumber(text)) << text;
}
