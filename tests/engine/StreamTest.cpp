// Long sequences: records read by their shape straight from the text, and
// sequences cut into parts read on two threads at once. Both must give
// exactly the table the element-by-element reading gives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ByteSink.h"
#include "LineRewriter.h"
#include "PartSchedule.h"
#include "RowSpool.h"
#include "TestSupport.h"
#include "TempFolder.h"

namespace {

// The lines of `csv` without the first cell (the element number).
std::vector<std::string> RowsAfterNumber(const std::string& csv)
{
    std::vector<std::string> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line))
        rows.push_back(line.substr(line.find(',') == std::string::npos ? line.size() : line.find(',')));
    return rows;
}

// Each record is read three times in a row: the first by the full parser,
// which learns its shape, the others by shape where they can be. Every
// reading must give the same cells.
TEST(RecordShape, ReadsLikeTheFullParser)
{
    const char* records[] = {
        R"({"id":1,"name":"Ann","score":544.08,"ok":true,"none":null,"no":false})",
        R"({"s":"she said \"hi\", tab\there","u":"caf\u00e9 \ud83d\ude00","lone":"\ud800x"})",
        "{\"cr\":\"a\\r\\nb\",\"raw\":\"x\ry\",\"crlf\":\"p\r\nq\",\"ctl\":\"a\x01z\"}",
        // Quotes and carriage returns, escaped or raw, in strings with escapes.
        R"({"a":"x\ry","b":"x\r","c":"q\u0022\u000d\u000Az","d":"\r\r\n","e":"\"\""})",
        "{\"a\":\"t\\t\r\\n\",\"b\":\"t\\t\\r\n\",\"c\":\"\\\"\r\",\"d\":\"\\u000d\r\n\\r\"}",
        "{\"utf8\":\"Zo\xC3\xAB\",\"bad\":\"a\xFF" "b\",\"cut\":\"\xE2\x82\"}",
        R"({"n":[-0,0,-1.5e3,846.50,0.00001,123456789012345678901234567890,1E400,-0.0]})",
        R"({"a":-0,"b":1e5,"c":846.50,"d":0.00001,"e":123456789012345678901234567890,"f":1E400,"g":-0.0})",
        R"({"t":TRUE,"f":False,"n":NULL})",
        "{ \"a\" : 1 ,\n\t\"b\" :\r\n\"x\" }",
        R"({"a":1, /* note */ "b":2 // end
        })",
        R"({"a":1,"a":2,"b":3})",
        R"({"id":1,"customer":{"name":"Bo","address":{"city":"Oslo","zip":"0150"}},"items":[{"sku":"A","qty":2},{"sku":"B","qty":1}]})",
        R"({"id":1,"items":[],"more":[{"x":1}]})",
        R"({"id":1,"items":[{"sku":"A"},{"sku":"B","extra":1},{"qty":3}]})",
        R"({"id":1,"tags":["a","b"],"deep":[[1,2],[3]]})",
        R"({"id":1,"tags":["a","b\"c",3,true,null],"none":[],"n":[1.5e300,-0]})",
        R"({"id":1,"items":[{"sub":[{"x":1},{"x":2}]}]})",
        R"({"id":1,"empty":{},"list":[{}]})",
        R"({"html":"<b>bold</b> &amp; <i>x</i>","n":1})",
        R"({"esc\"aped":1,"plain":2})",
    };
    for (bool strip : {false, true}) {
        for (const char* record : records) {
            const std::string json = std::string("[") + record + "," + record + ",\n" + record + "]";
            Conversion c = Convert(json, false, strip);
            ASSERT_TRUE(c.loaded) << record;
            EXPECT_TRUE(c.log.empty()) << record;
            const std::vector<std::string> rows = RowsAfterNumber(c.csv);
            ASSERT_EQ(rows.size() % 3, 0u) << record;
            const size_t each = rows.size() / 3;
            for (size_t i = 0; i < each; ++i) {
                EXPECT_EQ(rows[each + i], rows[i]) << record;
                EXPECT_EQ(rows[2 * each + i], rows[i]) << record;
            }
        }
    }
}

// The same inside a large object, whose big array is read element by
// element with the object's plain values leading every row: the rows of
// every element must be those of the first.
TEST(RecordShape, ReadsLikeTheFullParserInsideALargeObject)
{
    EngineOptions large;
    large.onePassInput = 16 << 10;
    large.largeValue = 64 << 10;
    const char* records[] = {
        R"({"id":1,"name":"Ann \"A\"","score":544.08,"ok":true,"none":null})",
        R"({"id":1,"customer":{"name":"Bo","address":{"city":"Oslo"}},"items":[{"sku":"A","qty":2},{"sku":"B"}]})",
        R"({"id":1,"items":[{"sku":"A"},{"sku":"B","extra":1},{"qty":3}]})",
    };
    for (const char* record : records) {
        std::string json = "{\"source\":\"x\",\"data\":[";
        int elements = 0;
        for (; json.size() < (256 << 10); ++elements)
            json += std::string(elements ? ",\n" : "") + record;
        json += "],\"count\":7}";
        Conversion c = Convert(json, false, false, large);
        ASSERT_TRUE(c.loaded) << record;
        // Lines are "x",7,N,... with N the element's number.
        std::vector<std::string> rows;
        std::istringstream in(c.csv);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            ASSERT_EQ(line.substr(0, 6), "\"x\",7,") << record;
            rows.push_back(line.substr(line.find(',', 6)));
        }
        ASSERT_EQ(rows.size() % size_t(elements), 0u) << record;
        const size_t each = rows.size() / size_t(elements);
        for (size_t r = each; r < rows.size(); ++r)
            ASSERT_EQ(rows[r], rows[r % each]) << record << " row " << r;
    }
}

// Records that change shape are read again by the full parser.
TEST(RecordShape, FollowsChangingShapes)
{
    const Conversion c = Convert(R"([{"a":1,"b":2},{"a":3,"b":4},{"a":5,"b":6,"c":7},{"b":8,"a":9},)"
                                 R"({"a":{"x":1}},{"a":[{"y":1},{"y":2}]},{"a":[]},{"a":10,"b":11}])");
    ASSERT_TRUE(c.loaded);
    EXPECT_EQ(c.csv,
              "\"/\",\"/[]/a\",\"/[]/b\",\"/[]/c\",\"/[]/a/x\",\"/[]/a[]/y\"\n"
              "1,1,2,,,\n2,3,4,,,\n3,5,6,7,,\n4,9,8,,,\n5,,,,1,\n6,1,,,,1\n6,2,,,,2\n7,,,,,\n8,10,11,,,\n");
}

// Records of one shape, written compactly or with blanks anywhere between
// their tokens, read the same.
TEST(RecordShape, BlanksBetweenTokens)
{
    const Conversion c = Convert("[{\"a\":1,\"b\":\"x\"},{ \"a\" :2 , \"b\":\"y\"},{\"a\":3,\"b\"\n:\"z\" },"
                                 "{\"a\": 4,\"b\":\"w\"},{\"a\":5 ,\"b\":\"v\"},{\"a\":6,\"b\":\"u\"}]");
    ASSERT_TRUE(c.loaded);
    EXPECT_EQ(c.csv, "\"/\",\"/[]/a\",\"/[]/b\"\n1,1,\"x\"\n2,2,\"y\"\n3,3,\"z\"\n4,4,\"w\"\n5,5,\"v\"\n6,6,\"u\"\n");
}

// Each way a record read by layout has its lines formed, on the records it
// is for: the reference's table, and the counter of that way moved.
TEST(RecordShape, EachWayOfFormingLinesGivesTheReferenceTable)
{
    EngineOptions large;
    large.onePass = false;
    large.largeValue = 1 << 10;
    const struct {
        const char* way;
        std::string json;
        uint64_t EngineCounters::*counter;
        EngineOptions options = EngineOptions();
    } cases[] = {
        {"flat", Repeat(20, R"({"id":1,"s":"x\"y","n":null})"), &EngineCounters::flatLines},
        {"flat, spaced as Python writes it", Repeat(20, R"({"id": 1, "s": "x", "n": null})"), &EngineCounters::flatLines},
        {"flat, after a large object's values", R"({"m":"v","data":)" + Repeat(100, R"({"id":1,"s":"x"})") + "}",
         &EngineCounters::flatLines, large},
        {"an array last", Repeat(20, R"({"id":1,"e":[],"a":[{"k":1,"j":"x"},{"k":2,"j":"y"}]})"),
         &EngineCounters::sharedLines},
        {"an array last, spaced", Repeat(20, R"({"id": 1, "a": [{"k": 1, "j": "x"}, {"k": 2, "j": "y"}]})"),
         &EngineCounters::sharedLines},
        {"an array last, empty", Repeat(20, R"({"id":2,"a":[]})", R"([{"id":1,"a":[{"k":1}]},)"),
         &EngineCounters::sharedLines},
        {"an array before a value", Repeat(20, R"({"id":1,"a":[{"k":"x"},{"k":"y"}],"z":true})"),
         &EngineCounters::elementLines},
        {"two arrays", Repeat(20, R"({"id":1,"a":[1,2],"b":[{"k":3}]})"), &EngineCounters::recordRows},
        {"a large object checked first", R"({"m":"v","data":)" + Repeat(200, R"({"id":1})") + "}",
         &EngineCounters::largeObjects, large},
        {"its large array", R"({"m":"v","data":)" + Repeat(200, R"({"id":1})") + "}", &EngineCounters::largeArrays,
         large},
    };
    for (const auto& c : cases) {
        const Conversion reference = Convert(c.json, false, false, EngineOptions::Reference());
        const Conversion fast = Convert(c.json, false, false, c.options);
        EXPECT_EQ(fast.csv, reference.csv) << c.way;
        EXPECT_EQ(fast.log, reference.log) << c.way;
        EXPECT_GT(fast.counters.*c.counter, 0u) << c.way;
        EXPECT_EQ(reference.counters.*c.counter, 0u) << c.way;
    }
}

void ExpectSame(const Conversion& parts, const Conversion& inOrder)
{
    EXPECT_EQ(parts.loaded, inOrder.loaded);
    EXPECT_EQ(parts.log, inOrder.log);
    EXPECT_EQ(parts.csv, inOrder.csv);
}

// Cut into parts of `partInput` bytes, read on `threads` threads.
EngineOptions InParts(size_t partInput, unsigned threads, EngineOptions options = EngineOptions())
{
    options.cutInput = 0;
    options.partInput = partInput;
    options.threads = threads;
    return options;
}

// In memory and from a file (where the parts but the last are read into
// buffers of their own), cut into parts of a few elements each (or of
// `partInput` bytes) read on 2, 8 and 16 threads: the same table and
// messages as the reference reading, with at least `joins` parts joined.
void ExpectSameAsInOrder(const std::string& json, size_t joins, bool strip = false, size_t partInput = 700,
                         const EngineOptions& base = EngineOptions())
{
    TempFolder temp;
    const std::string path = (temp.Path() / "in.json").string();
    WriteFile(path, json);
    const Conversion inOrder = Convert(json, false, strip, EngineOptions::Reference());
    const Conversion fileInOrder = ConvertFile(path, false, strip, EngineOptions::Reference());
    for (const unsigned threads : {2u, 8u, 16u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Conversion inMemory = Convert(json, false, strip, InParts(partInput, threads, base));
        ExpectSame(inMemory, inOrder);
        EXPECT_GE(inMemory.counters.partsJoined, joins);
        const Conversion fromFile = ConvertFile(path, false, strip, InParts(partInput, threads, base));
        ExpectSame(fromFile, fileInOrder);
        EXPECT_GE(fromFile.counters.partsJoined, joins);
    }
}

// `count` elements made by `element(i)`, as a pretty array, a compact one,
// or JSON Lines.
std::string Sequence(int count, const std::function<std::string(int)>& element, const char* style = "pretty")
{
    const std::string s = style;
    std::string json = s == "lines" ? "" : "[";
    for (int i = 0; i < count; ++i) {
        if (i && s != "lines")
            json += s == "compact" ? "," : ",\n";
        json += element(i);
        if (s == "lines")
            json += "\n";
    }
    return s == "lines" ? json : json + "]";
}

std::string Record(int i)
{
    return "{\"id\":" + std::to_string(i) + ",\"name\":\"n\\\"" + std::to_string(i) + "\",\"note\":\"a\nb\",\"x\":" +
           std::to_string(i % 7) + ".25}";
}

std::string Order(int i)
{
    std::string items;
    for (int k = 0; k < i % 4; ++k)
        items += std::string(k ? "," : "") + "{\"sku\":\"S" + std::to_string(k) + "\",\"qty\":" + std::to_string(k) + "}";
    return "{\"id\":" + std::to_string(i) + ",\"customer\":{\"id\":" + std::to_string(i * 3) +
           ",\"city\":\"Oslo\"},\"items\":[" + items + "]}";
}

TEST(Parts, JoinToTheTableReadInOrder)
{
    for (const char* style : {"pretty", "compact", "lines"}) {
        SCOPED_TRACE(style);
        ExpectSameAsInOrder(Sequence(300, Record, style), 5);
        ExpectSameAsInOrder(Sequence(300, Order, style), 5);
    }
    ExpectSameAsInOrder(Sequence(300, [](int i) { return "{\"tag\":\"<b>" + std::to_string(i) + "</b>\"}"; }), 5,
                        true);
    // JSON Lines with scalar lines among the records: every line is an
    // element, as in the array of the same values.
    auto mixed = [](int i) {
        return i % 7 == 3 ? "\"s" + std::to_string(i) + "\"" : i % 11 == 5 ? std::to_string(i) : Record(i);
    };
    ExpectSameAsInOrder(Sequence(300, mixed, "lines"), 5);
    EXPECT_TRUE(Convert(Sequence(300, mixed, "lines")).csv == Convert(Sequence(300, mixed, "compact")).csv);
    // Element numbers that gain digits within a part and across parts.
    ExpectSameAsInOrder(Sequence(12000, [](int i) { return "{\"i\":" + std::to_string(i % 3) + "}"; }), 5);
}

TEST(Parts, ColumnsThatDifferBetweenParts)
{
    // New columns in later parts, columns missing in them, and columns in
    // another order (read again, in order, from there on).
    ExpectSameAsInOrder(Sequence(300, [](int i) { return i < 200 ? Record(i) : Order(i); }), 5);
    ExpectSameAsInOrder(Sequence(300, [](int i) { return i < 100 ? Order(i) : "{\"id\":" + std::to_string(i) + "}"; }),
                        5);
    ExpectSameAsInOrder(Sequence(300, [](int i) {
        return i < 100 ? "{\"id\":1,\"a\":2}" : i < 200 ? "{\"id\":3}" : "{\"id\":4,\"b\":5,\"a\":6}";
    }), 1);
}

// Records naming a few of many keys each, in any order, new keys coming
// all along, with cells that hold commas, quotes and line feeds: the parts'
// columns come in other orders than the table's, and their lines are put
// in its order, the top-level array's or a large object's; a malformed
// record late in the sequence is reported as in order, the rest read in
// order from its part on.
TEST(Parts, RecordsWhoseMembersVary)
{
    auto record = [](int i) {
        std::string json = "{\"id\":" + std::to_string(i);
        for (int k = 0; k < 30; ++k) {
            if ((i * 7 + k * 13) % 11 < 3 && k < 5 + i / 20)
                json += ",\"k" + std::to_string((k * 17 + i) % 30) + "\":" +
                        (k % 3 ? "\"a,\\\"b\\nc " + std::string(size_t(k * 3), 'x') + "\"" : std::to_string(k));
        }
        return json + "}";
    };
    ExpectSameAsInOrder(Sequence(600, record), 5);
    ExpectSameAsInOrder(Sequence(600, record, "lines"), 5);
    EXPECT_GT(Convert(Sequence(600, record), false, false, InParts(700, 2)).counters.partsReordered, 0u);
    // As the array of a large object, whose cells its lines start with.
    EngineOptions large;
    large.onePassInput = 16 << 10;
    large.largeValue = 32 << 10;
    const std::string wrapped = R"({"meta":{"v":"x"},"data":)" + Sequence(600, record) + R"(,"count":7})";
    ExpectSameAsInOrder(wrapped, 5, false, 700, large);
    const Conversion w = Convert(wrapped, false, false, InParts(700, 2, large));
    EXPECT_GT(w.counters.partsReordered, 0u);
    EXPECT_GT(w.counters.keyedRecords, 0u);
    ExpectSameAsInOrder(Sequence(600, [&](int i) { return i == 500 ? "{\"id\":1,}" : record(i); }), 5);
}

// A column that comes after the first lines, then parts joined until the
// lines leave memory (a megabyte) halfway through one: the narrower lines
// are widened then, the part's kept whole.
TEST(Parts, LinesLeaveMemoryWhileAPartJoins)
{
    auto record = [](int i) {
        return "{\"id\":" + std::to_string(i) + ",\"name\":\"name " + std::to_string(i) + ", with a comma\"" +
               (i >= 1000 ? ",\"late\":" + std::to_string(i % 7) : std::string()) + "}";
    };
    ExpectSameAsInOrder(Sequence(40000, record), 1, false, 1 << 20);
}

TEST(Parts, CutsThatAreNoElementBoundary)
{
    // Every element holds objects that start like the elements themselves,
    // some longer than a part.
    for (int kids : {5, 50, 600}) {
        ExpectSameAsInOrder(Sequence(300, [kids](int i) {
            std::string list;
            for (int k = 0; k < kids; ++k)
                list += std::string(k ? "," : "") + "{\"id\":" + std::to_string(k) + "}";
            return "{\"id\":" + std::to_string(i) + ",\"kids\":[" + list + "]}";
        }, "compact"), 0);
    }
    // Now and then an element far longer than a part: the part it starts in
    // runs past the text read for it, and must not take the end of that
    // text for the end of the input.
    ExpectSameAsInOrder(Sequence(400, [](int i) {
        std::string list;
        for (int k = 0; k < (i % 60 == 45 ? 300 : 1); ++k)
            list += std::string(k ? "," : "") + "{\"id\":" + std::to_string(k) + ",\"v\":1234567}";
        return "{\"id\":" + std::to_string(i) + ",\"kids\":[" + list + "]}";
    }, "compact"), 1);
}

TEST(Parts, FaultsAreReportedAsInOrder)
{
    for (int bad : {3, 40, 150, 299}) {
        SCOPED_TRACE(bad);
        ExpectSameAsInOrder(Sequence(300, [bad](int i) { return i == bad ? std::string("{\"id\":1,}") : Record(i); }),
                            0);
        ExpectSameAsInOrder(Sequence(300, [bad](int i) { return i == bad ? std::string("{\"id\":1 \"x\":2}") : Order(i); },
                                     "lines"),
                            0);
    }
    // More after the array: read again as JSON Lines.
    ExpectSameAsInOrder(Sequence(300, Record) + "\n[{\"id\":0}]", 5);
    // The array cut short.
    const std::string cut = Sequence(300, Record);
    ExpectSameAsInOrder(cut.substr(0, cut.size() - 40), 0);
}

// The line rewriter gives the same text however its input is cut.
// A large object is read in one pass, the plain values and objects after
// its first large array listed before it is read, and read again, checked
// first, when that cannot be (a repeated name, an error, the array's end
// found from its brackets not where it ends): either way the table and the
// messages are those of the object checked first.
TEST(LargeObject, OnePassOrReadAgainAsCheckedFirst)
{
    // Objects read in one pass from 2 KB on; values from 64 KB walked piece
    // by piece: over 64 KB, and over 2 KB but under 64 KB (where the checked
    // way builds the whole object as a document).
    EngineOptions options;
    options.onePassInput = 2 << 10;
    options.largeValue = 64 << 10;
    EngineOptions checkedFirst = options;
    checkedFirst.onePass = false;
    for (const int count : {3500, 1000}) {
        // Strings with brackets, escaped quotes and backslashes in them.
        std::string data = "[";
        for (int i = 0; i < count; ++i)
            data.append(i ? ",\n" : "")
                .append("{\"n\":")
                .append(std::to_string(i))
                .append(i % 3 ? ",\"s\":\"v\\\"x\"}" : ",\"s\":\"]}\\\\\",\"t\":\"\\\\\\\"[{\"}");
        data += "]";
        const struct {
            const char* layout;  // D stands for the large array
            bool onePass;
        } cases[] = {
            {R"({"meta":{"v":"x\ty"},"count":3,"data":D})", true},
            {R"({"count":3,"data":D,"more":[{"x":1},{"x":2}],"tags":["a"]})", true},
            {R"({"data":D} {"x":1})", true},  // then read as JSON Lines
            {R"({"data":D,"count":7})", true},
            {R"({"data":D,"meta":{"v":1}})", true},
            {R"({"data":D,"count":7,"more":[{"x":1}],"meta":{"v":[1,2]},"n":null} )", true},
            {R"({"a":1,"data":D,"a":2})", false},
            {R"({"data":D,"count":7,"count":8})", false},
            {R"({"data":D,"more":[1],"more":2})", false},
            {R"({"data":D,"count":7 "x":1})", false},
            {R"({"data":D,"count":7,"more":[1 2]})", false},
            {R"({"data":D,"count":7)", true},  // left open at the end, as the reader allows
            // Ending with an array, the object is taken for one whose members
            // after the large array are all arrays.
            {R"({"data":D,"count":7,"more":[1]})", false},
            {R"({"data":[{"c":"/* ] */"}/* ] */,D],"count":7})", false},  // a comment fools the brackets
            {R"({"tags":["x"],"count":1,"data":D})", false},  // the first array counts as the large one
            {R"({"count":3,"data":D,"bad":[1 2]})", false},
        };
        for (const auto& c : cases) {
            std::string json = c.layout;
            json.replace(json.find('D'), 1, data);
            ASSERT_GT(json.size(), options.onePassInput);
            SCOPED_TRACE(std::to_string(json.size()) + " bytes: " + c.layout);
            const Conversion checked = Convert(json, false, false, checkedFirst);
            ExpectSame(checked, Convert(json, false, false, EngineOptions::Reference()));
            const Conversion onePass = Convert(json, false, false, options);
            ExpectSame(onePass, checked);
            EXPECT_EQ(onePass.counters.readAgain, c.onePass ? 0u : 1u);
            EXPECT_EQ(onePass.counters.onePass, c.onePass ? 1u : 0u);
        }
    }
}

// The big array of a large object is cut into parts too: they start with
// the object's columns, their lines with its cells left empty for the join
// to fill. A second array of the same records after it, where cuts fall
// too, must not be taken for more of the first.
TEST(Parts, BigArrayOfALargeObject)
{
    EngineOptions large;
    large.onePassInput = 16 << 10;
    large.largeValue = 64 << 10;
    const std::string records = Sequence(4000, Record, "compact");
    const std::string layouts[] = {
        R"({"meta":{"v":"x\ty"},"count":3,"data":D})",
        R"({"data":D})",
        R"({"count":3,"data":D,"more":D})",
        R"({"data":D,"count":7,"meta":{"v":1}})",
    };
    EngineOptions checkedFirst = large;
    checkedFirst.onePass = false;
    for (std::string json : layouts) {
        SCOPED_TRACE(json);
        json.replace(json.find('D'), 1, records);
        if (json.find('D') != std::string::npos)
            json.replace(json.find('D'), 1, records);
        ASSERT_GT(json.size(), large.largeValue);
        ExpectSameAsInOrder(json, 5, false, 4 << 10, large);
        // In one pass, with parts or without.
        EXPECT_EQ(Convert(json, false, false, InParts(4 << 10, 2, large)).counters.onePass, 1u);
        // Checked first, then read in parts.
        ExpectSameAsInOrder(json, 5, false, 4 << 10, checkedFirst);
    }
    // A column of the object named as one of the elements' would be: no
    // parts, the same table.
    ExpectSameAsInOrder(R"({"data[]/id":1,"data":)" + records + "}", 0, false, 4 << 10, large);
}

TEST(LineRewriter, SameTextWhereverThePiecesAreCut)
{
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += std::to_string(i) + ",\"a\nb\",\"say \"\"hi\"\"\"," + std::string(size_t(i % 70), 'x') + "\n";
    auto rewrite = [&](size_t cut) {
        StringSink sink;
        LineRewriter rewriter(sink, ",,", 1000);
        EXPECT_TRUE(rewriter.Feed(text.data(), cut));
        EXPECT_TRUE(rewriter.Feed(text.data() + cut, text.size() - cut));
        EXPECT_TRUE(rewriter.Finish());
        return sink.text;
    };
    const std::string whole = rewrite(text.size());
    EXPECT_EQ(whole.substr(0, 28), "1001,\"a\nb\",\"say \"\"hi\"\"\",x,,\n");
    EXPECT_NE(whole.find("\n1040,\"a\nb\""), std::string::npos);
    for (size_t cut = 0; cut < text.size(); ++cut)
        ASSERT_EQ(rewrite(cut), whole) << cut;
}

// Cells put in another order: the first ones kept, the rest taken from
// where the order says (a cell may be taken more than once), whatever
// commas, quotes and line feeds the cells hold, in lines shorter and longer
// than a scanned block, and in lines narrower than the cells kept; the
// same wherever the text is cut into pieces.
TEST(LineRewriter, PutsCellsInAnotherOrder)
{
    CellOrder order;
    order.kept = 3;
    order.from = {5, CellOrder::kNoCell, 3, 4};
    CellOrder twice;
    twice.kept = 1;
    twice.from = {2, 2, 1, 2};
    const std::string longCell = "\"" + std::string(70, ',') + "\"\"\n\"";
    const std::string wide(90, 'w');
    const struct {
        const CellOrder& order;
        std::string line, reordered;
    } cases[] = {
        {order, "1,a,b,c,d,e\n", "101,a,b,e,,c,d\n"},
        {order, "2,\"x,y\",\"q\"\"\",c,\"d\n,\",e\n", "102,\"x,y\",\"q\"\"\",e,,c,\"d\n,\"\n"},
        {order, "3,a,b,c\n", "103,a,b,,,c,\n"},
        {order, "4,a\n", "104,a,,,,,\n"},
        {order, "5," + longCell + ",b," + longCell + ",d,e\n", "105," + longCell + ",b,e,," + longCell + ",d\n"},
        {twice, "6,a," + wide + "\n", "106," + wide + "," + wide + ",a," + wide + "\n"},
        {twice, "7," + longCell + "," + longCell + "\n",
         "107," + longCell + "," + longCell + "," + longCell + "," + longCell + "\n"},
    };
    for (const auto& c : cases) {
        for (size_t cut = 0; cut <= c.line.size(); ++cut) {
            StringSink sink;
            LineRewriter rewriter(sink, c.order, 100);
            ASSERT_TRUE(rewriter.Feed(c.line.data(), cut));
            ASSERT_TRUE(rewriter.Feed(c.line.data() + cut, c.line.size() - cut));
            ASSERT_TRUE(rewriter.Finish());
            ASSERT_EQ(sink.text, c.reordered) << "cut at " << cut;
        }
    }
}

// Lines of the given text and cell count, written into `spool`.
void Fill(RowSpool& spool, const std::vector<std::pair<std::string, uint32_t>>& lines)
{
    for (const auto& [text, cells] : lines) {
        char* at = spool.Reserve(text.size());
        std::memcpy(at, text.data(), text.size());
        spool.EndRow(at + text.size(), cells);
    }
}

// A part's lines join with their numbers raised, whether the part kept
// them in memory or spilled them to its file; narrower lines are widened,
// when they join (given the table's width, lines in memory) or when written.
TEST(RowSpool, AppendRaisesTheNumbersOfAPart)
{
    for (const auto& [partMemory, width] : {std::pair{size_t(1) << 20, 0u}, std::pair{size_t(1) << 20, 3u},
                                            std::pair{size_t(8), 0u}, std::pair{size_t(8), 3u}}) {
        SCOPED_TRACE(std::to_string(partMemory) + " bytes, width " + std::to_string(width));
        RowSpool spool;
        RowSpool part(partMemory);
        Fill(spool, {{"1,z,w\n", 3}});
        Fill(part, {{"1,a\n", 2}, {"1,\"x\n9,y\"\n", 2}, {"9,b\n", 2}, {"10,c,d\n", 3}});
        spool.Append(part, 990, {}, 0, width);
        EXPECT_EQ(part.RowCount(), 0u);
        EXPECT_EQ(spool.RowCount(), 5u);
        StringSink sink;
        ASSERT_TRUE(spool.CopyTo(sink, 3));
        EXPECT_EQ(sink.text, "1,z,w\n991,a,\n991,\"x\n9,y\",\n999,b,\n1000,c,d\n");
        EXPECT_EQ(spool.NarrowestRun(), width && partMemory > 8 ? 3u : 2u);
    }
}

// Taking a part's lines (copied from its memory, read back from its file,
// or with their cells put in another order) can make the spool spill
// partway through them: the narrower lines before must still be widened as
// lines, and the part's lines kept whole.
TEST(RowSpool, SpillWhileTakingAPartsLinesAsBytes)
{
    std::vector<std::pair<std::string, uint32_t>> partLines;
    std::string expected = "1,a,\n2,b,c\n";
    for (int i = 1; i <= 12; ++i) {
        partLines.push_back({std::to_string(i) + ",\"x\ny\",z\n", 3});
        expected += std::to_string(i + 2) + ",\"x\ny\",z\n";
    }
    CellOrder order;
    order.kept = 2;
    order.from = {2};
    enum { kCopied, kReadBack, kReordered };
    for (const int way : {kCopied, kReadBack, kReordered}) {
        SCOPED_TRACE(way);
        RowSpool spool(40);
        Fill(spool, {{"1,a\n", 2}, {"2,b,c\n", 3}});
        RowSpool part(way == kReadBack ? 8 : 1 << 20);
        Fill(part, partLines);
        if (way == kReordered)
            spool.AppendReordered(part, 2, order, 3);
        else
            spool.Append(part, 2, {}, 0, 3);
        StringSink sink;
        ASSERT_TRUE(spool.CopyTo(sink, 3));
        EXPECT_EQ(sink.text, expected);
    }
}

TEST(PartSchedule, JoinsInOrderWithFewPartsWaiting)
{
    constexpr size_t kParts = 300;
    constexpr size_t kAhead = 3;
    PartSchedule schedule(kParts, kAhead);
    std::atomic<size_t> joined{0};
    std::atomic<bool> tooFarAhead{false};
    std::vector<std::atomic<bool>> read(kParts);
    auto readPart = [&](size_t i) {
        if (i >= joined + kAhead)
            tooFarAhead = true;
        if (i % 7 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        read[i] = true;
    };
    std::thread worker([&] {
        for (size_t i; (i = schedule.Claim()) != PartSchedule::kNone; schedule.Done(i))
            readPart(i);
    });
    std::vector<size_t> order;
    for (size_t i; (i = schedule.NextToJoin(readPart)) != PartSchedule::kNone; schedule.Joined()) {
        EXPECT_TRUE(read[i]);
        order.push_back(i);
        joined = i + 1;
    }
    worker.join();
    ASSERT_EQ(order.size(), kParts);
    for (size_t i = 0; i < kParts; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_FALSE(tooFarAhead);
}

// A part that cannot be joined stops the schedule: the reading thread ends
// once its part is read, and nothing more is handed out.
TEST(PartSchedule, StopEndsReadingAndJoining)
{
    PartSchedule schedule(100, 4);
    std::atomic<size_t> reads{0};
    std::thread worker([&] {
        for (size_t i; (i = schedule.Claim()) != PartSchedule::kNone; schedule.Done(i))
            ++reads;
    });
    auto read = [&](size_t) { ++reads; };
    for (int n = 0; n < 10; ++n) {
        ASSERT_EQ(schedule.NextToJoin(read), size_t(n));
        schedule.Joined();
    }
    schedule.Stop();
    worker.join();
    EXPECT_EQ(schedule.NextToJoin(read), PartSchedule::kNone);
    EXPECT_LE(reads.load(), 14u);
}

}  // namespace
