// The preview's CSV reader: quoting, doubled quotes, line ends inside cells
// and between records, and every delimiter the Options menu offers, also on
// what the engine writes in each dialect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSVStore.h"
#include "CsvReader.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

Records ReadAll(std::string_view text, char delimiter)
{
    CsvReader reader(text, delimiter);
    Records records;
    std::vector<std::string> cells;
    while (reader.Next(cells))
        records.push_back(cells);
    return records;
}

}  // namespace

TEST(CsvReader, SplitsCellsAndRecords)
{
    struct {
        const char* text;
        char delimiter;
        Records records;
    } const cases[] = {
        {"", ',', {}},
        {"a,b\n", ',', {{"a", "b"}}},
        {"a,b", ',', {{"a", "b"}}},
        {"a,\n,\n", ',', {{"a", ""}, {"", ""}}},
        {"a,", ',', {{"a", ""}}},
        {"\n", ',', {{""}}},
        {"\"a,b\",c\n", ',', {{"a,b", "c"}}},
        {"\"say \"\"hi\"\"\"\n", ',', {{"say \"hi\""}}},
        {"\"\"\"\"\n", ',', {{"\""}}},
        {"\"x\ny\",1\n2,3\n", ',', {{"x\ny", "1"}, {"2", "3"}}},
        {"a;b\r\n\"x\r\ny\";\"\"\r\n", ';', {{"a", "b"}, {"x\r\ny", ""}}},
        {"a,b;c\n", ';', {{"a,b", "c"}}},
        {"a\tb\t\"c\td\"\n", '\t', {{"a", "b", "c\td"}}},
        {"1|\"x|y\"|\n", '|', {{"1", "x|y", ""}}},
        {"\"open to the end\nof the text", ',', {{"open to the end\nof the text"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.text, c.delimiter), c.records) << c.text;
}

// Whatever the dialect, the engine's CSV reads back as the same cells.
TEST(CsvReader, ReadsTheEngineOutputInEveryDialect)
{
    const std::string json = R"([{"text": "a,b;c|d\te", "quote": "say \"hi\"", "lines": "x\ny\r\nz"},)"
                             R"({"text": "", "quote": 12.5, "lines": null}])";
    CSVStore store;
    ASSERT_TRUE(store.LoadJSONText(json, false));
    const std::string plain = store.CSVText().substr(3);  // after the byte-order mark
    const Records expected = ReadAll(plain, ',');
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[1][1], "a,b;c|d\te");
    EXPECT_EQ(expected[1][2], "say \"hi\"");
    EXPECT_EQ(expected[1][3], "x\ny\nz");  // the engine keeps line feeds only

    for (const char delimiter : {',', ';', '\t', '|'}) {
        for (const bool crlf : {false, true}) {
            CsvDialect dialect;
            dialect.delimiter = delimiter;
            dialect.crlf = crlf;
            dialect.bom = false;
            store.SetDialect(dialect);
            EXPECT_EQ(ReadAll(store.CSVText(), delimiter), expected)
                << "delimiter " << int(delimiter) << (crlf ? " CR LF" : "");
        }
    }
}
