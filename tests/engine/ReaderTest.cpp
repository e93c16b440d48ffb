// Malformed input: which errors are reported, where, and in what order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonReader.h"
#include "JsonTokens.h"
#include "TestSupport.h"

namespace {

const std::string kNotWellFormed = "ERROR: the JSON document is not well-formed";
const std::string kReadError = "Error Reading JSON File:\nmem.json";

struct ErrorCase {
    const char* name;
    std::string json;
    std::vector<std::string> errors;  // the reader's own lines, before the two closing messages
};

class ReaderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReaderErrorTest, LogsErrorsThenNotWellFormed)
{
    const ErrorCase& c = GetParam();
    Conversion result = Convert(c.json);
    EXPECT_FALSE(result.loaded);
    EXPECT_FALSE(result.hasData);
    std::vector<std::string> expected = c.errors;
    expected.push_back(kNotWellFormed);
    expected.push_back(kReadError);
    EXPECT_EQ(result.log, expected);
}

const ErrorCase kErrors[] = {
    {"EmptyText", "", {"Cannot find a start object/array character"}},
    {"OnlyANumber", "42", {"Cannot find a start object/array character"}},
    {"OnlyAString", "\"text\"", {"Cannot find a start object/array character"}},
    {"MissingColon", R"({"a" 1})", {"line 1, column 6: expected ':' after a member name"}},
    {"MissingComma", R"({"a":1 "b":2})", {"line 1, column 8: expected ',' or '}'"}},
    {"EmptyElement", "[1,,2]", {"line 1, column 4: expected a value"}},
    {"TrailingComma", "[1,2,]", {"line 1, column 6: expected a value before ']'"}},
    {"PositionOnLaterLine", "{\n  \"a\": 1,\n  \"b\" 2\n}", {"line 3, column 7: expected ':' after a member name"}},
    {"ColumnCountsCharacters", "[\"\xC3\xA9\xC3\xA9\" x]", {"line 1, column 7: expected ',' or ']'",
                                                           "line 1, column 7: expected a value, found 'x'"}},
    {"InvalidEscape", R"(["\x"])", {"line 1, column 3: invalid escape sequence"}},
    {"ShortUnicodeEscape", R"(["\u12"])", {"line 1, column 3: invalid \\u escape: expected four hexadecimal digits"}},
    {"UnknownWord", "[tru]", {"line 1, column 2: expected a value, found 'tru'"}},
    {"LeadingZero", "[01]", {"line 1, column 2: invalid number '01'"}},
    {"UnquotedName", "{a:1}", {"line 1, column 2: expected a member name in double quotes"}},
    {"StringLeftOpen", "[\"abc", {"line 1, column 2: string not closed at the end of the input"}},
    {"CommentLeftOpen", "[1 /* x", {"line 1, column 4: comment not closed at the end of the input"}},
    {"ErrorInsideStreamedElement", "[{\"a\":1},{\"a\" 2},{\"a\":3}, x]",
     {"line 1, column 15: expected ':' after a member name", "line 1, column 27: expected a value, found 'x'"}},
    {"ErrorInJsonLines", "{\"a\":1}\n{\"a\":,}\n", {"line 2, column 6: expected a value",
                                                       "line 2, column 7: expected a member name before '}'"}},
    // JSON Lines: a fault in any later value is reported, scalars too.
    {"ErrorInALaterJsonLine", "{\"a\":1}\n42\n{\"a\":2}\n\"x\"\nnul\n{\"a\":3}\n",
     {"line 5, column 1: expected a value, found 'nul'"}},
    {"TooDeep", std::string(1001, '['), {"line 1, column 1001: nesting is deeper than 1000 levels"}},
};

INSTANTIATE_TEST_SUITE_P(Table, ReaderErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderErrors, CollectsAtMostThirtyErrors)
{
    std::string json = "[";
    for (int i = 0; i < 50; ++i)
        json += "x,";
    json += "1]";
    Conversion result = Convert(json);
    ASSERT_EQ(result.log.size(), 32u);
    EXPECT_EQ(result.log[0], "line 1, column 2: expected a value, found 'x'");
    EXPECT_EQ(result.log[29], "line 1, column 60: expected a value, found 'x'");
    EXPECT_EQ(result.log[30], kNotWellFormed);
}

// Long sequences are parsed on a second thread; an error anywhere in them
// is reported in the same words and stops the load.
TEST(ReaderErrors, LongSequencesReportTheirErrors)
{
    std::string lines;
    std::string array = "[";
    for (int i = 0; i < 100000; ++i) {
        std::string record = "{\"n\":";
        record.append(std::to_string(i)).append(",\"s\":\"text\"}");
        lines.append(record).append("\n");
        array.append(i ? ",\n" : "").append(record);
    }
    array.append("]");
    // Element 50001 loses the colon after its second member name.
    for (std::string* json : {&lines, &array})
        (*json)[json->find("\"s\":", json->find("{\"n\":50000")) + 3] = ' ';
    const std::string line = "line 50001, column 16: expected ':' after a member name";
    for (const std::string& json : {lines, array}) {
        ASSERT_GT(json.size(), size_t(2 << 20));
        Conversion result = Convert(json);
        EXPECT_FALSE(result.loaded);
        ASSERT_EQ(result.log.size(), 3u);
        EXPECT_EQ(result.log[0], line);
        EXPECT_EQ(result.log[1], kNotWellFormed);
    }
}

// The same inside a large object, whose big array is checked element by
// element: the messages come in document order, also one after the array.
TEST(ReaderErrors, LargeObjectReportsItsErrorsInOrder)
{
    std::string json = "{\"meta\":\"m\",\"data\":[";
    for (int i = 0; i < 400000; ++i)
        json.append(i ? ",\n" : "").append("{\"n\":").append(std::to_string(i)).append(",\"s\":\"text\"}");
    json.append("],\n\"after\":tru}");
    json[json.find("\"s\":", json.find("{\"n\":50000")) + 3] = ' ';
    ASSERT_GT(json.size(), size_t(8 << 20));
    Conversion result = Convert(json);
    EXPECT_FALSE(result.loaded);
    ASSERT_EQ(result.log.size(), 4u);
    EXPECT_EQ(result.log[0], "line 50001, column 16: expected ':' after a member name");
    EXPECT_EQ(result.log[1], "line 400001, column 9: expected a value, found 'tru'");
    EXPECT_EQ(result.log[2], kNotWellFormed);
}

TEST(ReaderErrors, HundredThousandLevelsFailCleanly)
{
    Conversion result = Convert(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_FALSE(result.loaded);
    ASSERT_FALSE(result.log.empty());
    EXPECT_NE(result.log[0].find("nesting is deeper"), std::string::npos);
}

}  // namespace

// The end of an array found from its brackets alone is where the reader
// ends it, for strings holding brackets, escaped quotes and runs of
// backslashes, wherever they fall against the blocks scanned from the '['
// on and wherever the text is cut into pieces; an array that does not
// close has none.
TEST(ContainerEnd, WhereTheReaderEndsTheArray)
{
    const std::vector<std::string> bodies = {
        R"([])",
        R"([1,[2,[3]],{"a":{"b":[]}}])",
        R"(["]","[","}","{"])",
        R"(["a\"]","\\","\\\"[",{"k\"]":"\\\\"}])",
        // A run of backslashes, then an escaped quote, inside a string.
        R"([{"s":")" + std::string(60, '\\') + R"(\"]"}])",
        // A run of backslashes that ends the string.
        R"([")" + std::string(150, '\\') + R"(", "]"])",
    };
    for (const std::string& body : bodies) {
        for (size_t shift = 0; shift < 140; ++shift) {
            std::string text(1, '[');
            text.append(shift, ' ').append(body, 1).append(R"(,"x":"]"})");
            SCOPED_TRACE(text);
            const char* open = text.data();
            JsonReader reader(open, text.data() + text.size());
            reader.ParseValue(nullptr);
            ASSERT_FALSE(reader.HasErrors());
            EXPECT_EQ(JsonTokens::ContainerEnd(open, text.data() + text.size()), reader.Cursor());
            EXPECT_EQ(JsonTokens::ContainerEnd(open, reader.Cursor() - 1), nullptr);
        }
        // In two pieces, each in a buffer of its own, cut anywhere.
        const std::string text = body + R"(,"x":"]"})";
        JsonReader reader(text.data(), text.data() + text.size());
        reader.ParseValue(nullptr);
        const size_t end = size_t(reader.Cursor() - text.data());
        for (size_t cut = 1; cut < text.size(); ++cut) {
            SCOPED_TRACE(cut);
            const std::string first = text.substr(0, cut), second = text.substr(cut);
            JsonTokens::BracketDepth depth;
            const char* close = JsonTokens::ContainerEnd(first.data(), first.data() + first.size(), depth);
            if (end <= cut) {
                EXPECT_EQ(close, first.data() + end);
                continue;
            }
            ASSERT_EQ(close, nullptr);
            EXPECT_EQ(JsonTokens::ContainerEnd(second.data(), second.data() + second.size(), depth),
                      second.data() + (end - cut));
        }
    }
}
