// The CSV dialects: the filter that turns the store's bytes into another
// dialect, fed in every possible cut, and the store writing through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSVStore.h"
#include "CsvDialect.h"
#include "DialectSink.h"
#include "TestSupport.h"

namespace {

// The UTF-8 byte-order mark, which the store puts before its text and a dialect may drop.
const std::string bom = "\xEF\xBB\xBF";

CsvDialect Dialect(char delimiter, bool crlf, bool withBom, bool safeCells)
{
    CsvDialect d;
    d.delimiter = delimiter;
    d.crlf = crlf;
    d.bom = withBom;
    d.safeCells = safeCells;
    return d;
}

struct DialectCase {
    const char* name;
    CsvDialect dialect;
    std::string in;   // as the store writes it
    std::string out;  // in the dialect
};

void PrintTo(const DialectCase& c, std::ostream* out)
{
    *out << c.name;
}

// Cells holding every delimiter, quotes, line feeds, formula starts, and
// bare numbers that start with a minus.
const std::string table = bom +
                          "\"a\",\"b;c\",\"=x\"\n"
                          "1,\"x,y|z\tw\",-5\n"
                          "2,\"say \"\"hi\"\"\nthere\",\"\"\n"
                          "3,\"-1\",\"\"\"=q\"\n"
                          ",\"+a\",\"@b\"\n"
                          "4,\"\tt\",\"\rr\"\n";

// A line feed inside quotes belongs to the cell and stays as it is even with CRLF; only row ends
// change. With safe cells, quoted text starting with = + - @, a tab or a carriage return gets an
// apostrophe: "-1" becomes "'-1". The bare number -5 is left alone, and so is """=q", whose text
// starts with a quote.
const std::vector<DialectCase> dialectCases = {
    {"Semicolon", Dialect(';', false, true, false), table,
     bom +
         "\"a\";\"b;c\";\"=x\"\n"
         "1;\"x,y|z\tw\";-5\n"
         "2;\"say \"\"hi\"\"\nthere\";\"\"\n"
         "3;\"-1\";\"\"\"=q\"\n"
         ";\"+a\";\"@b\"\n"
         "4;\"\tt\";\"\rr\"\n"},
    {"Tab", Dialect('\t', false, true, false), table,
     bom +
         "\"a\"\t\"b;c\"\t\"=x\"\n"
         "1\t\"x,y|z\tw\"\t-5\n"
         "2\t\"say \"\"hi\"\"\nthere\"\t\"\"\n"
         "3\t\"-1\"\t\"\"\"=q\"\n"
         "\t\"+a\"\t\"@b\"\n"
         "4\t\"\tt\"\t\"\rr\"\n"},
    {"PipeCrlfNoBom", Dialect('|', true, false, false), table,
     "\"a\"|\"b;c\"|\"=x\"\r\n"
     "1|\"x,y|z\tw\"|-5\r\n"
     "2|\"say \"\"hi\"\"\nthere\"|\"\"\r\n"
     "3|\"-1\"|\"\"\"=q\"\r\n"
     "|\"+a\"|\"@b\"\r\n"
     "4|\"\tt\"|\"\rr\"\r\n"},
    {"SafeCells", Dialect(',', false, true, true), table,
     bom +
         "\"a\",\"b;c\",\"'=x\"\n"
         "1,\"x,y|z\tw\",-5\n"
         "2,\"say \"\"hi\"\"\nthere\",\"\"\n"
         "3,\"'-1\",\"\"\"=q\"\n"
         ",\"'+a\",\"'@b\"\n"
         "4,\"'\tt\",\"'\rr\"\n"},
    {"Everything", Dialect(';', true, false, true), table,
     "\"a\";\"b;c\";\"'=x\"\r\n"
     "1;\"x,y|z\tw\";-5\r\n"
     "2;\"say \"\"hi\"\"\nthere\";\"\"\r\n"
     "3;\"'-1\";\"\"\"=q\"\r\n"
     ";\"'+a\";\"'@b\"\r\n"
     "4;\"'\tt\";\"'\rr\"\r\n"},
    {"OnlyTheBom", Dialect(',', false, false, false), bom, ""},
};

// Sends the input through the filter in pieces ending at `cuts`, which must be ascending and
// within the input, because `cut - from` is unsigned. No cuts means one piece, and equal cuts give
// an empty piece. The text is read only after Flush, when the filter has been told that no more
// input follows.
std::string Filtered(const DialectCase& c, const std::vector<size_t>& cuts)
{
    StringSink out;
    DialectSink sink(out, c.dialect);
    size_t from = 0;
    for (size_t cut : cuts) {
        EXPECT_TRUE(sink.Write(c.in.data() + from, cut - from));
        from = cut;
    }
    EXPECT_TRUE(sink.Write(c.in.data() + from, c.in.size() - from));
    EXPECT_TRUE(sink.Flush());
    return out.text;
}

class DialectFilter : public testing::TestWithParam<DialectCase> {};

TEST_P(DialectFilter, GivesTheSameBytesWhereverThePiecesAreCut)
{
    const DialectCase& c = GetParam();
    EXPECT_EQ(Filtered(c, {}), c.out);
    // Zero and the full size are included, so an empty first and an empty last piece are tried
    // too.
    for (size_t cut = 0; cut <= c.in.size(); ++cut)
        EXPECT_EQ(Filtered(c, {cut}), c.out) << "cut at " << cut;
    // Two cuts isolate a short piece in the middle, such as half of a doubled quote. The step of 3
    // limits the number of runs, and ASSERT stops at the first mismatch instead of reporting
    // thousands.
    for (size_t a = 0; a <= c.in.size(); ++a)
        for (size_t b = a; b <= c.in.size(); b += 3)
            ASSERT_EQ(Filtered(c, {a, b}), c.out) << "cuts at " << a << " and " << b;
    std::vector<size_t> everyByte;
    // Cuts from 1 to size - 1 leave pieces of one byte: the three bytes of the mark alone are cut
    // at 1 and 2.
    for (size_t cut = 1; cut < c.in.size(); ++cut)
        everyByte.push_back(cut);
    EXPECT_EQ(Filtered(c, everyByte), c.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectFilter, testing::ValuesIn(dialectCases),
                         [](const testing::TestParamInfo<DialectCase>& info) { return info.param.name; });

TEST(DialectNames, OnlyTheFourDelimitersAreTaken)
{
    char d = 0;
    // The && reads `d` after the call, so both the result and the character handed back are
    // checked.
    EXPECT_TRUE(CsvDialect::ParseDelimiter(",", d) && d == ',');
    EXPECT_TRUE(CsvDialect::ParseDelimiter(";", d) && d == ';');
    EXPECT_TRUE(CsvDialect::ParseDelimiter("|", d) && d == '|');
    EXPECT_TRUE(CsvDialect::ParseDelimiter("tab", d) && d == '\t');
    // A tab is accepted by its lower-case name alone; the character itself is refused.
    for (const char* refused : {"", "\t", ":", ",,", "TAB", "comma", " "})
        EXPECT_FALSE(CsvDialect::ParseDelimiter(refused, d)) << refused;
    EXPECT_TRUE(CsvDialect().IsDefault());
    EXPECT_FALSE(Dialect(',', true, true, false).IsDefault());
}

// The store's own rows: text cells holding the delimiter, line feeds and
// formula starts, numbers that start with a minus, headers that need the
// mark too.
TEST(DialectStore, WritesTheTableInTheDialect)
{
    const std::string json = R"([{"-n": -5, "t": "a;b\nc", "f": "=1+1", "x": 2.5e3, "b": true}])";
    CSVStore store;
    // The dialect is set before loading, and the same order is kept in the test below.
    store.SetDialect(Dialect(';', true, false, true));
    ASSERT_TRUE(store.LoadJSONText(json, false));
    store.SimplifyHeaders();
    // The header -n is quoted text and gets the apostrophe, while the value -5 is a bare number
    // and does not. The line feed within the cell stays single next to the CRLF that ends the row.
    EXPECT_EQ(store.CSVText(),
              "\"root\";\"'-n\";\"t\";\"f\";\"x\";\"b\"\r\n"
              "1;-5;\"a;b\nc\";\"'=1+1\";2500;true\r\n");
}

// A table long enough to leave memory: with a dialect its rows do not go
// straight into the output planned for them, and the file is all in the
// dialect; without, the same table is the store's own bytes.
TEST(DialectStore, PlannedOutputIsWrittenInTheDialect)
{
    TempFolder temp;
    std::string json = "[";
    for (int i = 0; i < 2000; ++i)
        json += std::string(i ? "," : "") + R"({"a": "x,y", "n": -1})";
    json += "]";
    temp.Write("in.json", json);
    const wxString input = temp.File("in.json");
    const wxString output = temp.File("out.csv");

    CSVStore plain(256);
    plain.PlanOutput(output, false);
    ASSERT_TRUE(plain.LoadJSONFile(input, false));
    ASSERT_TRUE(plain.SaveCSVFile(output));
    // Read into memory now, because the second store writes to the same path.
    const std::string canonical = temp.Read("out.csv");
    ASSERT_EQ(canonical.substr(0, 3), bom);

    CSVStore store(256);
    store.SetDialect(Dialect('\t', true, true, false));
    // The output is planned after the dialect is set and before the rows are loaded.
    store.PlanOutput(output, false);
    ASSERT_TRUE(store.LoadJSONFile(input, false));
    ASSERT_TRUE(store.SaveCSVFile(output));
    // The expected bytes come from the first file, passed through the filter in one piece; this
    // checks the store against the filter, whose own output the cases above verify.
    StringSink expected;
    DialectSink filter(expected, Dialect('\t', true, true, false));
    filter.Write(canonical.data(), canonical.size());
    filter.Flush();
    EXPECT_EQ(temp.Read("out.csv"), expected.text);
    // A literal row as well, so that the comparison cannot pass with both sides left unconverted.
    EXPECT_NE(expected.text.find("1\t\"x,y\"\t-1\r\n"), std::string::npos);
}

}  // namespace
