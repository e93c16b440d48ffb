// The workbook's rules without a file (the type of each cell from its CSV
// text, sheet names, the ZIP64 form, cutting the table's lines into
// cells, column widths), then the store's workbooks on sheets of a few
// rows, read back with openpyxl.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "CSVStore.h"
#include "ColumnWidths.h"
#include "LineCells.h"
#include "SharedLibrary.h"
#include "TestSupport.h"
#include "WorkbookCell.h"
#include "WorkbookCheck.h"
#include "WorkbookLayout.h"
#include "WorkbookWriter.h"

namespace fs = std::filesystem;

namespace {

using Kind = WorkbookCell::Kind;

struct CellCase {
    std::string csv;
    Kind kind;
    double number;     // a number's value
    std::string text;  // a text's, as written; "true"/"false" for booleans
};

const std::vector<CellCase> cellCases = {
    // Nothing, null, booleans.
    {"", Kind::Empty, 0, ""},
    {"null", Kind::Empty, 0, ""},
    {"true", Kind::Boolean, 0, "true"},
    {"false", Kind::Boolean, 0, "false"},
    // Text: quotes undoubled, never a formula, an escape guarded, an empty text empty.
    {"\"null\"", Kind::Text, 0, "null"},
    {"\"00501\"", Kind::Text, 0, "00501"},
    {"\"=SUM(A1)\"", Kind::Text, 0, "=SUM(A1)"},
    {"\"say \"\"hi\"\"\"", Kind::Text, 0, "say \"hi\""},
    {"\"\"\"\"", Kind::Text, 0, "\""},
    {"\"a\nb\"", Kind::Text, 0, "a\nb"},
    {"\"_x0041_\"", Kind::Text, 0, "_x005F_x0041_"},
    {"\"a_X00fF_b _x004_ _xGGGG_\"", Kind::Text, 0, "a_x005F_X00fF_b _x004_ _xGGGG_"},
    {"\"\"", Kind::Empty, 0, ""},
    // Integers: numbers up to 15 digits, every digit counted.
    {"0", Kind::Number, 0, ""},
    {"-0", Kind::Number, 0, ""},
    {"42", Kind::Number, 42, ""},
    {"123456789012345", Kind::Number, 123456789012345.0, ""},
    {"-123456789012345", Kind::Number, -123456789012345.0, ""},
    {"1234567890123456", Kind::Text, 0, "1234567890123456"},
    {"100000000000000000000", Kind::Text, 0, "100000000000000000000"},
    {"12345678901234567890", Kind::Text, 0, "12345678901234567890"},
    // Other numbers: up to 15 significant digits, within Excel's range.
    {"0.1", Kind::Number, 0.1, ""},
    {"2.5", Kind::Number, 2.5, ""},
    {"123456789012.345", Kind::Number, 123456789012.345, ""},
    {"0.000123456789012345", Kind::Number, 0.000123456789012345, ""},
    {"0.1234567890123456", Kind::Text, 0, "0.1234567890123456"},
    {"3.141592653589793", Kind::Text, 0, "3.141592653589793"},
    {"1e+100", Kind::Number, 1e100, ""},
    {"-2.5e-07", Kind::Number, -2.5e-7, ""},
    {"9.99999999999999e+307", Kind::Number, 9.99999999999999e307, ""},
    {"1e+308", Kind::Text, 0, "1e+308"},
    {"1.797693135e+308", Kind::Text, 0, "1.797693135e+308"},
    {"2.225073859e-308", Kind::Number, 2.225073859e-308, ""},
    {"1e-310", Kind::Text, 0, "1e-310"},
    {"4.940656458e-324", Kind::Text, 0, "4.940656458e-324"},
    {"1e400", Kind::Text, 0, "1e400"},
    {"1e-400", Kind::Text, 0, "1e-400"},
    {"0e-400", Kind::Number, 0, ""},
};

// The quoted CSV cell of `body` (quotes in it already doubled).
std::string Quoted(const std::string& body)
{
    std::string cell(1, '"');
    cell.append(body).push_back('"');
    return cell;
}

}  // namespace

TEST(WorkbookCell, TypesEachCellFromItsCsvText)
{
    std::string scratch;
    for (const CellCase& c : cellCases) {
        const WorkbookCell cell = WorkbookCell::Of(c.csv, scratch);
        EXPECT_EQ(cell.kind, c.kind) << c.csv;
        EXPECT_FALSE(cell.cut) << c.csv;
        if (c.kind == Kind::Number) {
            EXPECT_EQ(cell.number, c.number) << c.csv;
            EXPECT_FALSE(c.number == 0 && std::signbit(cell.number)) << c.csv;  // Excel has no -0
        }
        if (c.kind == Kind::Boolean) {
            EXPECT_EQ(cell.boolean, c.text == "true") << c.csv;
        }
        if (c.kind == Kind::Text) {
            EXPECT_EQ(cell.text, c.text) << c.csv;
        }
    }
}

// Excel's limit counts UTF-16 units: a character beyond the basic plane
// takes two, and is never split.
TEST(WorkbookCell, TextBeyondExcelsLimitIsCut)
{
    std::string scratch;
    std::string csv;  // the cell's text, which a text cell's view may point into
    const std::string limit(WorkbookCell::kMaxText, 'a');
    WorkbookCell cell = WorkbookCell::Of(csv = Quoted(limit), scratch);
    EXPECT_FALSE(cell.cut);
    EXPECT_TRUE(cell.text == limit);

    cell = WorkbookCell::Of(csv = Quoted(limit + "b"), scratch);
    EXPECT_TRUE(cell.cut);
    EXPECT_TRUE(cell.text == limit);

    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, two units
    cell = WorkbookCell::Of(csv = Quoted(limit.substr(1) + emoji), scratch);
    EXPECT_TRUE(cell.cut);
    EXPECT_TRUE(cell.text == limit.substr(1));

    const std::string accented = "\xC3\xA9";  // one unit, two bytes
    cell = WorkbookCell::Of(csv = Quoted(limit.substr(1) + accented), scratch);
    EXPECT_FALSE(cell.cut);
    EXPECT_TRUE(cell.text == limit.substr(1) + accented);

    // Doubled quotes count once, a guarded escape as it is written (the
    // start of it that fits reads as the start of the text).
    cell = WorkbookCell::Of(csv = Quoted(limit.substr(2) + "\"\"\"\""), scratch);
    EXPECT_FALSE(cell.cut);
    EXPECT_TRUE(cell.text == limit.substr(2) + "\"\"");
    cell = WorkbookCell::Of(csv = Quoted(limit.substr(10) + "_x0041_"), scratch);
    EXPECT_TRUE(cell.cut);
    EXPECT_TRUE(cell.text == limit.substr(10) + "_x005F_x00");
}

TEST(WorkbookLayout, SheetNames)
{
    struct NameCase {
        std::string base;
        uint64_t number;
        std::string name;
    };
    const NameCase cases[] = {
        {"orders", 1, "orders"},
        {"orders", 2, "orders (2)"},
        {"orders", 12, "orders (12)"},
        {"a[1]:b*c?d/e\\f", 1, "a_1__b_c_d_e_f"},
        {"'quoted'", 1, "_quoted_"},
        {"'quoted'", 2, "_quoted' (2)"},
        {"", 1, "Sheet"},
        {"", 3, "Sheet (3)"},
        {"history", 1, "history_"},
        {"History", 2, "History (2)"},
        {"tab\there", 1, "tab_here"},
        {"exactly thirty-one characters!!", 1, "exactly thirty-one characters!!"},
        {"a name that is longer than thirty-one characters", 1, "a name that is longer than thir"},
        {"a name that is longer than thirty-one characters", 2, "a name that is longer than (2)"},
        {"data ", 2, "data (2)"},
        {"a name that is longer than thirty-one characters", 100, "a name that is longer tha (100)"},
        // Whole characters: two units for one beyond the basic plane.
        {"\xE6\x97\xA5\xE6\x9C\xAC" + std::string(28, 'x') + "\xF0\x9F\x98\x80", 1,
         "\xE6\x97\xA5\xE6\x9C\xAC" + std::string(28, 'x')},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(WorkbookLayout::SheetName(c.base, c.number), c.name) << c.base << " " << c.number;
}

TEST(WorkbookLayout, Zip64WhenTheFileMayPassFourGigabytes)
{
    EXPECT_FALSE(WorkbookLayout::NeedsZip64(100'000'000, 1'000'000, 10));  // the benchmark's size
    EXPECT_TRUE(WorkbookLayout::NeedsZip64(700'000'000, 1'000'000, 10));
    EXPECT_TRUE(WorkbookLayout::NeedsZip64(0, 1'048'575, 16384));
    EXPECT_FALSE(WorkbookLayout::NeedsZip64(0, 0, 0));
}

// A line cut by a block's end anywhere (inside quotes, between a pair of
// quotes, at a line feed) gives the same cells.
TEST(LineCells, CellsWhereverTheBlocksEnd)
{
    const std::string lines = "1,\"a,b\",,true\n"
                              "2,\"say \"\"x\"\"\",-1.5,\"line\nfeed\"\n"
                              "3,\"\",null,\"\"\"\"\n";
    const std::vector<std::vector<std::string>> expected = {
        {"1", "\"a,b\"", "", "true"},
        {"2", "\"say \"\"x\"\"\"", "-1.5", "\"line\nfeed\""},
        {"3", "\"\"", "null", "\"\"\"\""},
    };
    for (size_t cut = 0; cut <= lines.size(); ++cut) {
        for (size_t second = cut; second <= lines.size(); ++second) {
            std::vector<std::vector<std::string>> got;
            LineCells cells([&got](std::span<const std::string_view> line) {
                got.emplace_back(line.begin(), line.end());
                return true;
            });
            ASSERT_TRUE(cells.Write(lines.data(), cut));
            ASSERT_TRUE(cells.Write(lines.data() + cut, second - cut));
            ASSERT_TRUE(cells.Write(lines.data() + second, lines.size() - second));
            EXPECT_TRUE(cells.Flush());
            EXPECT_EQ(got, expected) << cut << " " << second;
        }
    }
}

TEST(LineCells, StoppedOrUnfinished)
{
    int seen = 0;
    LineCells stopped([&seen](std::span<const std::string_view>) { return ++seen < 2; });
    EXPECT_FALSE(stopped.Write("1\n2\n3\n", 6));
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(stopped.Flush());

    LineCells unfinished([](std::span<const std::string_view>) { return true; });
    EXPECT_TRUE(unfinished.Write("1,\"open\n", 8));
    EXPECT_FALSE(unfinished.Flush());
}

TEST(ColumnWidths, FittedToTheLongestLine)
{
    EXPECT_EQ(ColumnWidths::Characters("abc"), 3);
    EXPECT_EQ(ColumnWidths::Characters("ab\nabcdef\nx"), 6);
    EXPECT_EQ(ColumnWidths::Characters("\xC3\xA9t\xC3\xA9"), 3);        // été
    EXPECT_EQ(ColumnWidths::Characters("\xE6\x97\xA5\xE6\x9C\xAC"), 4);  // 日本: twice as wide
    ColumnWidths widths(3);
    widths.Measure(0, "id", true);
    widths.Measure(1, "a fairly long text of thirty chars");
    widths.Measure(2, std::string(500, 'x'));
    EXPECT_EQ(widths.Width(0), ColumnWidths::kNarrowest);
    EXPECT_EQ(widths.Width(1), 36);
    EXPECT_EQ(widths.Width(2), ColumnWidths::kWidest);
}

namespace {

class StoreWorkbookTest : public testing::Test {
protected:
    // Loads `json` into the store, made to write workbooks of sheets of
    // `limits`, and writes its CSV beside.
    void Load(const std::string& json, WorkbookLayout::Limits limits)
    {
        ASSERT_TRUE(m_store.LoadJSONText(json, false, m_temp.File("table.json")));
        m_store.SimplifyHeaders();
        m_temp.Write("table.csv", m_store.CSVText());
        m_store.SetForm(OutputForm::Workbook);
        m_store.SetSheetLimits(limits);
    }

    CSVStore m_store;
    TempFolder m_temp;
    LogCapture m_log;
};

}  // namespace

TEST_F(StoreWorkbookTest, RowsGoOnOnFurtherSheetsWithTheHeaderAgain)
{
    Load(R"([{"a": 1, "b": "x"}, {"a": 2}, {"a": 3, "b": "=y"}, {"a": 4}, {"a": 5, "b": "z"}])",
         {.rows = 3, .columns = 16384});
    const wxString out = m_temp.File("table.xlsx");
    ASSERT_TRUE(m_store.SaveCSVFile(out));
    EXPECT_EQ(CheckWorkbook(m_temp.Path() / "table.csv", m_temp.Path() / "table.xlsx", "table", 3), "ok");
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
    EXPECT_EQ(m_log.Texts(wxLOG_Message),
              std::vector<wxString>{"The table's 5 rows written on 3 sheets (a sheet holds 1,048,576 rows with its "
                                    "header):\n" + out});
}

TEST_F(StoreWorkbookTest, ExactlyFullSheetsNeedNoMore)
{
    Load(R"([{"a": 1}, {"a": 2}, {"a": 3}, {"a": 4}])", {.rows = 3, .columns = 16384});
    ASSERT_TRUE(m_store.SaveCSVFile(m_temp.File("table.xlsx")));
    EXPECT_EQ(CheckWorkbook(m_temp.Path() / "table.csv", m_temp.Path() / "table.xlsx", "table", 3), "ok");
}

TEST_F(StoreWorkbookTest, MoreColumnsThanASheetHoldsWriteNothing)
{
    Load(R"([{"a": 1, "b": 2, "c": 3}])", {.rows = 1048576, .columns = 3});
    const wxString out = m_temp.File("table.xlsx");
    EXPECT_FALSE(m_store.SaveCSVFile(out));
    EXPECT_EQ(m_log.Texts(wxLOG_Error),
              std::vector<wxString>{"Error - The table has 4 columns, more than the 3 of an Excel sheet; convert it "
                                    "to CSV instead:\n" + out});
    EXPECT_EQ(TempFolder::Names(m_temp.Path()), (std::set<std::string>{"table.csv"}));
}

// The ZIP64 form, which workbooks beyond 4 GB take, is read as well.
TEST(WorkbookWriter, Zip64FormReadsBack)
{
    TempFolder temp;
    temp.Write("t.csv", "\xEF\xBB\xBF\"id\",\"name\"\n1,\"a\"\n2,\"b\"\n");
    const std::string path = (temp.Path() / "t.xlsx").string();
    WorkbookWriter writer(path, "t", temp.Path().string());
    ASSERT_EQ(writer.Begin({"id", "name"}, 2, true), WorkbookWriter::Status::Ok);
    const std::vector<std::string_view> rows[] = {{"1", "\"a\""}, {"2", "\"b\""}};
    for (const auto& row : rows)
        ASSERT_TRUE(writer.Row(row));
    ASSERT_EQ(writer.Finish(), WorkbookWriter::Status::Ok);
    // Its entries need ZIP version 4.5 to be read.
    EXPECT_EQ(ReadFile(path).substr(0, 5), "PK\x03\x04\x2d");
    EXPECT_EQ(CheckWorkbook(temp.Path() / "t.csv", path, "t"), "ok");
}

// The library a workbook is written with is loaded when it is begun: one
// that is not there, or lacks a function asked for, is said so, not used.
TEST(SharedLibrary, LoadsOrSaysWhyNot)
{
    SharedLibrary c("libc.so.6");
    const auto length = c.Find<size_t(const char*)>("strlen");
    ASSERT_TRUE(c.Loaded()) << c.Error();
    EXPECT_EQ(length("four"), 4u);
    const auto none = c.Find<void()>("tabulox_no_such_function");
    EXPECT_FALSE(c.Loaded());
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(c.Error().find("tabulox_no_such_function"), std::string::npos) << c.Error();

    const SharedLibrary missing("libtabulox-missing.so.1");
    EXPECT_FALSE(missing.Loaded());
    EXPECT_NE(missing.Error().find("libtabulox-missing.so.1"), std::string::npos) << missing.Error();
}
