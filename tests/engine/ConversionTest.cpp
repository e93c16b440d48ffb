// JSON in, CSV bytes out: the flattening, the header styles and the writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSVStore.h"
#include "TestSupport.h"

namespace {

// One conversion and everything it must produce. The defaults describe the usual case: full header
// names, tags kept, nothing logged, document accepted. An empty `log` is itself an expectation, so
// any unexpected message fails the case. Designated initializers in the table must follow the
// order of these fields.
struct Case {
    const char* name;
    std::string json;
    std::string csv;  // expected, without the byte-order mark
    bool simple = false;
    bool strip = false;
    std::vector<std::string> log = {};  // what is logged, in order
    bool loaded = true;
};

class ConversionTest : public ::testing::TestWithParam<Case> {};

// Runs one row of the table. All three checks are EXPECT, so a wrong load result still shows the
// log and the bytes that came with it.
TEST_P(ConversionTest, WritesExpectedBytes)
{
    const Case& c = GetParam();
    Conversion result = Convert(c.json, c.simple, c.strip);
    EXPECT_EQ(result.loaded, c.loaded);
    EXPECT_EQ(result.log, c.log);
    EXPECT_EQ(result.csv, c.csv);
}

// An array adds a column with the element's number, and plain values repeat on each of its rows:
// {"id":7,"tags":["x","y"]} gives 7,1,"x" and 7,2,"y". Sibling arrays get rows of their own, so
// two arrays of two give four rows, not combinations. Numbers are rewritten in short form (1.0 to
// 1, 1.5E3 to 1500), but those a double cannot hold keep their text (1e400, the 30-digit integer).
// Inside text, \r\n becomes a line feed while a lone \r stays. In SimpleNames, x/a shortens to the
// taken name a and so becomes a_1.
const Case kCases[] = {
    {"ArrayOfObjects", R"([{"a":1,"b":"x"},{"a":2,"b":"y"},{"a":3,"b":"z"}])",
     "\"/\",\"/[]/a\",\"/[]/b\"\n1,1,\"x\"\n2,2,\"y\"\n3,3,\"z\"\n"},
    {"ArrayOfObjectsSimple", R"([{"a":1,"b":"x"},{"a":2,"b":"y"}])",
     "\"root\",\"a\",\"b\"\n1,1,\"x\"\n2,2,\"y\"\n", true},
    {"EmptyObjectsStillRows", "[{},{}]", "\"/\"\n1\n2\n"},
    {"ScalarsThenArray", R"({"id":7,"tags":["x","y"]})", "\"id\",\"tags\",\"tags[]\"\n7,1,\"x\"\n7,2,\"y\"\n"},
    {"ScalarsThenArraySimple", R"({"id":7,"tags":["x","y"]})", "\"id\",\"tags\",\"tags_1\"\n7,1,\"x\"\n7,2,\"y\"\n",
     true},
    {"SiblingArraysAreNotCombined", R"({"a":[1,2],"b":[3,4]})",
     "\"a\",\"a[]\",\"b\",\"b[]\"\n1,1,,\n2,2,,\n,,1,3\n,,2,4\n"},
    {"NestedArrays", "[[1,2],[3]]", "\"/\",\"/[]\",\"/[][]\"\n1,1,1\n1,2,2\n2,1,3\n"},
    {"NestedArraysSimple", "[[1,2],[3]]", "\"root\",\"\",\"_1\"\n1,1,1\n1,2,2\n2,1,3\n", true},
    {"NamesDifferingInCase", R"({"a":1,"A":2})", "\"a\",\"A\"\n1,2\n", true},
    {"DocumentOrderOfMembers", R"({"z":1,"m":2,"a":3})", "\"z\",\"m\",\"a\"\n1,2,3\n"},
    {"PlainValuesThenObjectsThenArrays", R"({"arr":[1],"obj":{"k":"v"},"s":5})",
     "\"s\",\"obj/k\",\"arr\",\"arr[]\"\n5,\"v\",1,1\n"},
    {"CellsAfterAnInnerArrayStartANewRow", R"({"a":{"x":[1]},"b":{"y":2}})",
     "\"a/x\",\"a/x[]\",\"b/y\"\n1,1,\n,,2\n"},
    {"RowsEmittedBeforeLaterColumnsArePadded",
     R"([{"id":1,"items":[{"sku":"a"},{"sku":"b"}]},{"id":2,"items":[]}])",
     "\"/\",\"/[]/id\",\"/[]/items\",\"/[]/items[]/sku\"\n1,1,1,\"a\"\n1,1,2,\"b\"\n2,2,,\n"},
    {"RepeatedMemberLastValueWinsAtFirstPlace", R"({"a":1,"b":2,"a":3})", "\"a\",\"b\"\n3,2\n"},
    {"NumbersKeepTheirValue",
     R"({"a":0.1,"b":1.0,"c":1e+100,"d":3.141592653589793,"e":123456789012345678901234567890,)"
     R"("f":-0,"g":1e400,"h":-0.0,"i":2.5e-7,"j":12345.678901,"k":-1E-400,"l":100,"m":1.5E3})",
     "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\",\"m\"\n"
     "0.1,1,1e+100,3.141592653589793,123456789012345678901234567890,0,1e400,-0,2.5e-07,12345.678901,-1E-400,"
     "100,1500\n"},
    {"LiteralsBare", R"([true,false,null])", "\"/\",\"/[]\"\n1,true\n2,false\n3,null\n"},
    {"StringQuoting", "{\"s\":\"a,b\",\"q\":\"say \\\"hi\\\"\",\"n\":\"l1\\r\\nl2\",\"cr\":\"a\\rb\",\"e\":\"\"}",
     "\"s\",\"q\",\"n\",\"cr\",\"e\"\n\"a,b\",\"say \"\"hi\"\"\",\"l1\nl2\",\"a\rb\",\"\"\n"},
    {"StripTags", R"({"h":"<p><b>bold</b> text</p>\n\n\nnext <i","k":"a > b"})",
     "\"h\",\"k\"\n\"bold text\nnext \",\"a > b\"\n", false, true},
    {"TagsKeptWithoutStrip", R"({"h":"<b>x</b>"})", "\"h\"\n\"<b>x</b>\"\n"},
    {"JsonLines", "{\"a\":1}\n{\"a\":2,\"b\":\"x\"}\n", "\"/\",\"/[]/a\",\"/[]/b\"\n1,1,\n2,2,\"x\"\n"},
    {"JsonLinesSimple", "{\"a\":1}\n{\"a\":2,\"b\":\"x\"}\n", "\"root\",\"a\",\"b\"\n1,1,\n2,2,\"x\"\n", true},
    {"JsonLinesOfArrays", "[1,2]\n[3]\n", "\"/\",\"/[]\",\"/[][]\"\n1,1,1\n1,2,2\n2,1,3\n"},
    {"BracketsInCommentsAroundTheDocument", "// export [v2]\n{\"a\":1} /* see {notes} */\n// [end]\n",
     "\"a\"\n1\n"},
    // Text that starts no value after the first one: with a value after it
    // (a later line starting an object or an array), the fault it is, so
    // nothing after it is lost without a word; at the end, passed over and
    // said so.
    {.name = "TextBeforeMoreValuesIsAnError",
     .json = "garbage {\"a\":1} junk\n{\"a\":2} end",
     .csv = "",
     .log = {"line 1, column 17: expected a value, found 'junk'", "line 2, column 9: expected a value, found 'end'",
             "ERROR: the JSON document is not well-formed", "Error Reading JSON File:\nmem.json"},
     .loaded = false},
    {.name = "NoiseLineBetweenJsonLinesIsAnError",
     .json = "{\"id\":1}\nINFO log rotated\n{\"id\":2}\n{\"id\":3}\n",
     .csv = "",
     .log = {"line 2, column 1: expected a value, found 'INFO'", "line 2, column 6: expected a value, found 'log'",
             "line 2, column 10: expected a value, found 'rotated'", "ERROR: the JSON document is not well-formed",
             "Error Reading JSON File:\nmem.json"},
     .loaded = false},
    {.name = "NoiseLineAfterTwoJsonLinesIsAnError",
     .json = "{\"id\":1}\n{\"id\":2}\nINFO\n{\"id\":3}\n",
     .csv = "",
     .log = {"line 3, column 1: expected a value, found 'INFO'", "ERROR: the JSON document is not well-formed",
             "Error Reading JSON File:\nmem.json"},
     .loaded = false},
    {.name = "NoiseLineBetweenArraysIsAnError",
     .json = "[1]\nGARBAGE\n[2]\n",
     .csv = "",
     .log = {"line 2, column 1: expected a value, found 'GARBAGE'", "ERROR: the JSON document is not well-formed",
             "Error Reading JSON File:\nmem.json"},
     .loaded = false},
    {.name = "LogLineAfterTheValueIsPassedOverAndSaidSo",
     .json = "{\"a\":1}\n[INFO] exported 1 row\n",
     .csv = "\"a\"\n1\n",
     .log = {"Warning - Text after the last JSON value passed over, from line 2:\nmem.json"}},
    {.name = "LogLinesAfterAnArrayArePassedOverAndSaidSo",
     .json = "[{\"a\":1}]\nINFO exported\nINFO done {\"rows\": 1}\n",
     .csv = "\"/\",\"/[]/a\"\n1,1\n",
     .log = {"Warning - Text after the last JSON value passed over, from line 2:\nmem.json"}},
    // Every value of JSON Lines is an element, as in an array: scalars keep
    // their rows and numbers.
    {"JsonLinesWithScalars", "{\"a\":1}\n\"x\"\n42\n{\"a\":2}\n", "\"/\",\"/[]/a\",\"/[]\"\n1,1,\n2,,\"x\"\n3,,42\n4,2,\n"},
    {"JsonLinesStartingWithScalars", "[1]\ntrue\nnull\n\"s\" // note\n,[2]", "\"/\",\"/[]\",\"/[][]\"\n1,1,1\n2,true,\n3,null,\n4,\"s\",\n5,1,2\n"},
    {"ToleratedSyntax", "\xEF\xBB\xBF// note\n{\"a\": TRUE, /* c */ \"b\": Null,\n \"c\": False, \"d\": [1, 2",
     "\"a\",\"b\",\"c\",\"d\",\"d[]\"\ntrue,null,false,1,1\ntrue,null,false,2,2\n"},
    {"RawLineBreakInString", "{\"a\":\"x\ny\ttab\"}", "\"a\"\n\"x\ny\ttab\"\n"},
    {"UnicodeEscapes", R"({"a":"\u00e9\ud83d\ude00\u0000z\/"})",
     std::string("\"a\"\n\"\xC3\xA9\xF0\x9F\x98\x80") + '\0' + "z/\"\n"},
    {"BrokenTextBecomesReplacementCharacter", "{\"a\":\"\\ud800x\xFFy\xE2\x82\"}",
     "\"a\"\n\"\xEF\xBF\xBDx\xEF\xBF\xBDy\xEF\xBF\xBD\"\n"},
    {"EmptyMemberNameAtTopLevel", R"({"":5})", "\"/\"\n5\n"},
    {"SimpleNames",
     R"j({"x/a":1,"a":2,"price (EUR)":3,"a(b)c(d)":4,"a[b]c":5,"in/out":6})j",
     "\"a_1\",\"a\",\"price \",\"ac(d)\",\"a]c\",\"out\"\n1,2,3,4,5,6\n", true},
    {"SimpleNamesNumbered", R"({"a":{"x":1},"b":{"x":2},"c":{"x":3}})", "\"x\",\"x_1\",\"x_2\"\n1,2,3\n", true},
};

// The case's name becomes the last part of the test's name, which lets a single row be run with a
// filter.
INSTANTIATE_TEST_SUITE_P(Table, ConversionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Empty containers are valid input without a single row. The load succeeds and logs nothing, and
// only hasData tells the caller that there is nothing to write; a caller looking at `loaded` alone
// would miss it.
TEST(Conversion, NothingToConvertLoadsWithoutData)
{
    for (const char* json : {"[]", "{}", R"({"a":[]})", R"({"a":{},"b":[]})"}) {
        Conversion c = Convert(json);
        EXPECT_TRUE(c.loaded) << json;
        EXPECT_FALSE(c.hasData) << json;
        EXPECT_TRUE(c.log.empty()) << json;
    }
}

TEST(Conversion, DeepNestingConverts)
{
    // The store is used directly here because the check needs its row and header counts. A
    // thousand arrays around one number make a single row: a thousand element numbers, all 1, and
    // the 7 itself, 1001 columns.
    const int depth = 1000;
    std::string json = std::string(depth, '[') + "7" + std::string(depth, ']');
    CSVStore store;
    ASSERT_TRUE(store.LoadJSONText(json, false));
    EXPECT_EQ(store.RowCount(), 1u);
    EXPECT_EQ(store.Headers().size(), size_t(depth) + 1);  // one per array, one for the number
}

TEST(Conversion, DeepObjectsConvert)
{
    std::string json;
    for (int i = 0; i < 999; ++i)  // with the array, the deepest nesting read
        json += "{\"k\":";
    json += "[1]";
    json += std::string(999, '}');
    Conversion c = Convert(json);
    ASSERT_TRUE(c.loaded);
    // The header line is skipped, since it holds the path through all 999 objects. What remains is
    // the element number and the value of the inner array; the objects add no columns of their
    // own.
    EXPECT_EQ(c.csv.substr(c.csv.find('\n') + 1), "1,1\n");
}

// A large top-level object is walked member by member; the result must be
// the same as for a small one.
TEST(Conversion, LargeObjectMatchesSmallObjectRules)
{
    std::string items;
    for (int i = 0; i < 300000; ++i) {
        if (i)
            items += ',';
        // The escaped quote puts \" into the JSON, so the text of element 0 is v"0, which the CSV
        // writes as "v""0". Each record thus needs both unescaping on the way in and doubling on
        // the way out.
        items.append("{\"n\":").append(std::to_string(i)).append(",\"s\":\"v\\\"").append(std::to_string(i)).append("\"}");
    }
    // The members are out of output order on purpose: plain values come first in the table, then
    // objects, then arrays, so `count` moves from last to first. It also occurs twice, and the
    // later value, 3, must win.
    const std::string json = "{\"data\":[" + items + "],\"meta\":{\"v\":\"x\\ty\"},\"count\":300000,\"count\":3}";
    // 8 << 20 is 8,388,608 bytes. The check keeps the input large, so that shortening the records
    // cannot quietly turn this into another small-object test.
    ASSERT_GT(json.size(), size_t(8 << 20));
    Conversion c = Convert(json);
    ASSERT_TRUE(c.loaded);
    const std::string head = "\"count\",\"meta/v\",\"data\",\"data[]/n\",\"data[]/s\"\n3,\"x\ty\",1,0,\"v\"\"0\"\n";
    EXPECT_EQ(c.csv.substr(0, head.size()), head);
    // The last row is exactly 34 bytes with its line feed. Comparing only head and tail keeps a
    // failure from printing megabytes, and the number 300000 in the tail shows that no element was
    // lost.
    EXPECT_EQ(c.csv.substr(c.csv.size() - 34), "3,\"x\ty\",300000,299999,\"v\"\"299999\"\n");
}

// Each load must replace the headers and rows of the one before. The three documents go from two
// columns to one and then to none, so anything kept would show up as an extra column or row.
TEST(Conversion, StoreReusedForAnotherDocumentKeepsNothing)
{
    CSVStore store;
    ASSERT_TRUE(store.LoadJSONText(R"([{"first":1,"other":2}])", false));
    ASSERT_TRUE(store.LoadJSONText(R"({"second":"x"})", false));
    // Text taken straight from the store starts with the byte-order mark, unlike the `csv` field
    // of the table above.
    EXPECT_EQ(store.CSVText(), "\xEF\xBB\xBF\"second\"\n\"x\"\n");
    ASSERT_TRUE(store.LoadJSONText("[]", false));
    EXPECT_FALSE(store.m_hasData);
    // Without data the text is completely empty: no header and no byte-order mark either.
    EXPECT_EQ(store.CSVText(), "");
}

}  // namespace
