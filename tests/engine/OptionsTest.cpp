// Every speed trick of the engine can be turned off; with any set of them
// on, a load must give exactly the table and the messages of the reference
// reading (all of them off). And each trick must actually run on the
// inputs it is meant for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSVStore.h"
#include "JsonPointer.h"
#include "TestSupport.h"

namespace {

const std::string kRecord = R"({"id":7,"name":"n\"x","note":"a\nb","x":0.25,"ok":true,"none":null})";
const std::string kOrder = R"({"id":1,"customer":{"id":3,"city":"Oslo"},"items":[{"sku":"A","qty":2},{"sku":"B","qty":1}]})";
const std::string kMixed = R"({"id":1,"tags":["a","b"],"deep":[[1,2],[3]],"o":{"p":{"q":"<i>r</i>"}}})";
const std::string kSamples = R"({"id":3,"at":1.5e-3,"v":[0.1,2.5,-3,"x\"y",null],"tags":[],"w":[{"k":1}]})";
// Doubles printed in full: shortest, "%.17g", not the nearest of their length.
const std::string kReading =
    R"({"id":5,"lat":37.69876543210987,"lon":-122.41941550000001,"t":0.30000000000000003,)"
    R"("v":[0.10000000000000001,-65.613616999999977,1.2345678901234567e16,2.384185791015625e-07]})";

// Records whose keys change every time, then records all alike.
std::string Changing()
{
    std::string json = "[";
    for (int i = 0; i < 60; ++i)
        json += R"({"k)" + std::to_string(i) + R"(":)" + std::to_string(i) + R"(,"n":"x"},)";
    for (int i = 0; i < 100; ++i)
        json += std::string(i ? "," : "") + kRecord;
    return json + "]";
}

// Records with some of the same keys each, in any order; now and then one
// that names a key twice, holds an object, has an escaped or a new name, or
// none at all.
std::string Sparse()
{
    const std::string values[] = {R"("a":1)", R"("b":"s\"<b>q</b>\n")", R"("c":true)", R"("d":null)",
                                  R"("e":1.50e3)"};
    std::string json = "[{" + values[0] + "," + values[1] + "," + values[2] + "," + values[3] + "," + values[4] + "}";
    for (int i = 1; i < 200; ++i) {
        std::string record;
        for (int k = 0; k < 5; ++k) {
            const int key = (k + i) % 5;
            if ((i * 37 >> key) & 1)
                record += (record.empty() ? "" : ",") + values[key];
        }
        const std::string extra = i % 17 == 0   ? R"("a":0)"
                                  : i % 23 == 0 ? R"("f":{"g":1})"
                                  : i % 29 == 0 ? R"("n)" + std::to_string(i) + R"(":2)"
                                  : i % 19 == 0 ? R"("c":false)"
                                  : i % 13 == 0 ? R"("\u0067":"t")"
                                                : "";
        if (i % 31 == 0)
            record.clear();
        else if (!extra.empty())
            record += (record.empty() ? "" : " , ") + extra;
        json += ",{" + record + "}";
    }
    return json + "]";
}

// Records with optional members and an object of optional members, now
// and then empty, null, a string, holding more than plain values, or
// repeated; names the record has too.
std::string WithObjects()
{
    std::string json = "[";
    for (int i = 0; i < 150; ++i) {
        std::string author = R"({"id":)" + std::to_string(i % 9) + (i % 3 ? R"(,"name":"a\"b")" : "") +
                             (i % 4 ? R"(,"x":true)" : "") + "}";
        if (i % 17 == 5)
            author = "{}";
        else if (i % 19 == 7)
            author = i % 2 ? "null" : R"("nobody")";
        else if (i % 23 == 11)
            author = R"({"id":1,"tags":["t"]})";
        else if (i % 29 == 13)
            author = R"({"id":1,"more":{"k":2}})";
        else if (i % 31 == 3)
            author = i % 2 ? R"("x","author":{"id":2})" : R"({"id":2},"author":{"x":false})";  // names repeated
        json += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + (i % 5 ? R"(,"due":"d")" : "") +
                R"(,"author":)" + author + (i % 7 ? R"(,"votes":)" + std::to_string(i) : "") + "}";
    }
    return json + "]";
}

// Inputs that take every road through the engine.
std::vector<std::string> Inputs()
{
    return {
        Changing(),
        Sparse(),
        WithObjects(),
        Repeat(200, kRecord),
        Repeat(150, kOrder),
        Repeat(100, kMixed),
        Repeat(100, kSamples),
        Repeat(100, kReading),
        // Arrays of scalars that turn into something else.
        R"([{"v":[1,2]},{"v":[3,4]},{"v":[5,{"x":6}]},{"v":[7,[8]]},{"v":[]},{"v":[9]}])",
        Repeat(200, kRecord, "", "\n", "\n"),                                   // JSON Lines
        kRecord + "\nINFO log rotated\n" + Repeat(200, kRecord, "", "\n", "\n"),  // noise between values
        Repeat(200, kRecord) + "\n[INFO] exported 200 rows\n",                   // text after the value
        R"({"meta":{"v":"x"},"count":3,"data":)" + Repeat(300, kRecord) + "}",  // one pass
        R"({"data":)" + Repeat(300, kOrder) + R"(,"count":7,"m":{"n":[1]}})",   // values after the array
        R"({"data":)" + Repeat(300, kOrder) + R"(,"count":7,"count":8})",       // read again
        // Records of varying keys in two arrays of a large object: the same
        // names in other columns.
        R"({"m":{"k":"v"},"a":)" + Sparse() + R"(,"b":)" + Sparse() + R"(,"n":1})",
        R"({"a":1,"b":[{"c":2},{"c":3}],"a":4})",
        Repeat(200, kRecord) + "\n" + Repeat(3, kOrder),                         // more after the array
        Repeat(100, kRecord).substr(0, 2000),                                   // cut short
        Repeat(100, R"({"id":1,"x":2)"),                                        // malformed
        "[]",
        // Columns that come in another order than their paths: a member named
        // like an element's path; a scalar column made after an array's.
        R"({"a[]/x":1,"a":[{"x":2},{"x":3}],"b":[[1,{"c":[4,5]}],[6]]})",
        R"([{"id":1,"items":[{"k":[1,2]}]},{"id":2,"items":[{"k":[3]}]},)"
        R"({"late":1,"items":[{"k":[3]},{"j":4}]},{"late":2,"id":3,"items":[{"k":[5,6],"j":7}]}])",
    };
}

// The switches of `bits`, with thresholds so low that every trick that is
// on takes effect on the inputs above.
EngineOptions Tricks(unsigned bits)
{
    EngineOptions o;
    o.records = bits & 1;
    o.parts = bits & 2;
    o.parseAhead = bits & 4;
    o.onePass = bits & 8;
    o.stream = bits & 16;
    o.planOutput = bits & 32;
    o.leads = bits & 64;
    // Numbers from their own digits work cell by cell, apart from the rest:
    // they share the leads' bit rather than double the sets.
    o.ownDigits = bits & 64;
    o.keyed = bits & 128;
    o.reorderParts = bits & 256;
    o.cutInput = 0;
    o.partInput = 500;
    o.onePassInput = 1000;
    o.largeValue = 4000;
    o.parseAheadInput = 0;
    o.threads = 2 + 6 * (bits % 3);
    return o;
}

// The sets of tricks that differ in what they do. A set is passed over
// where it would only repeat another: keyed records need records read by
// layout, reordered parts need parts, one pass needs streaming (the thread
// count, too, counts only with parts, and is made of the same bits), and
// these loads plan no output.
std::vector<unsigned> DistinctSets()
{
    std::vector<unsigned> sets;
    for (unsigned bits = 0; bits < 512; ++bits) {
        const bool repeats = (bits & 32) || ((bits & 128) && !(bits & 1)) || ((bits & 256) && !(bits & 2)) ||
                             ((bits & 8) && !(bits & 16));
        if (!repeats)
            sets.push_back(bits);
    }
    return sets;
}

// One input, its tags stripped or not: a test of its own, so CTest runs
// them side by side.
struct Shard {
    size_t input;
    bool strip;
};

class EveryInput : public testing::TestWithParam<Shard> {};

TEST_P(EveryInput, EverySetOfTricksGivesTheReferenceTable)
{
    const Shard shard = GetParam();
    const std::string json = Inputs()[shard.input];
    const std::vector<unsigned> sets = DistinctSets();
    const Conversion reference = Convert(json, true, shard.strip, EngineOptions::Reference());
    // Under the sanitizers every fourth set, a different fourth for each
    // input, so all of them still run on some inputs.
    const size_t step = kSanitizedShare;
    for (size_t i = shard.input % step; i < sets.size(); i += step) {
        const unsigned bits = sets[i];
        const Conversion c = Convert(json, true, shard.strip, Tricks(bits));
        ASSERT_EQ(c.loaded, reference.loaded) << bits << ": " << json.substr(0, 80);
        ASSERT_EQ(c.log, reference.log) << bits << ": " << json.substr(0, 80);
        ASSERT_EQ(c.csv, reference.csv) << bits << ": " << json.substr(0, 80);
    }
}

std::vector<Shard> Shards()
{
    std::vector<Shard> shards;
    for (size_t input = 0; input < Inputs().size(); ++input)
        for (const bool strip : {false, true})
            shards.push_back({input, strip});
    return shards;
}

INSTANTIATE_TEST_SUITE_P(EngineOptions, EveryInput, testing::ValuesIn(Shards()), [](const auto& info) {
    return "Input" + std::to_string(info.param.input) + (info.param.strip ? "Stripped" : "");
});

// Documents with a root given (a JSON pointer): the value it names is read
// as a top-level one would be, so every trick applies to it too.
struct RootInput {
    std::string json;
    std::string root;
};

std::vector<RootInput> RootInputs()
{
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += i % 7 == 3 ? "{\"v\":1}\n" : R"({"w":)" + (i % 2 ? kRecord : kOrder) + "}\n";
    return {
        {R"({"meta":{"v":"x"},"count":3,"data":)" + Repeat(300, kRecord) + "}", "/data"},
        {R"({"data":)" + Repeat(300, kOrder) + R"(,"count":7,"m":{"n":[1]}})", "/data"},
        {R"({"page":{"no":1,"rows":)" + Sparse() + R"(},"more":[1]})", "/page/rows"},
        {R"({"x":1,"page":{"no":1,"rows":)" + Repeat(150, kOrder) + R"(,"next":null,"m":[2,3]}})", "/page"},
        {"[" + Repeat(20, kMixed) + "," + Repeat(100, kSamples) + "]", "/1"},
        {R"({"a/b":{"c~d":)" + WithObjects() + "}}", "/a~1b/c~0d"},
        {lines, "/w"},
        {R"({"data":)" + Repeat(100, R"({"id":1,"x":2)") + "}", "/data"},  // malformed
        {(R"({"data":)" + Repeat(100, kRecord)).substr(0, 2000), "/data"},  // cut short
        {R"({"data":)" + Repeat(100, kRecord) + R"(,"meta":{"a" 1}})", "/data"},  // malformed after it
        {R"({"data":)" + Repeat(100, kRecord) + "}", "/date"},               // nothing there
    };
}

class EveryRootInput : public testing::TestWithParam<size_t> {};

TEST_P(EveryRootInput, EverySetOfTricksGivesTheReferenceTable)
{
    const RootInput input = RootInputs()[GetParam()];
    const auto atRoot = [&](CSVStore& store) { store.SetRoot(*JsonPointer::Parse(input.root)); };
    const Conversion reference = ConvertSet(input.json, atRoot, true, EngineOptions::Reference());
    const std::vector<unsigned> sets = DistinctSets();
    for (size_t i = GetParam() % kSanitizedShare; i < sets.size(); i += kSanitizedShare) {
        const Conversion c = ConvertSet(input.json, atRoot, true, Tricks(sets[i]));
        ASSERT_EQ(c.loaded, reference.loaded) << sets[i] << ": " << input.root;
        ASSERT_EQ(c.log, reference.log) << sets[i] << ": " << input.root;
        ASSERT_EQ(c.csv, reference.csv) << sets[i] << ": " << input.root;
    }
}

INSTANTIATE_TEST_SUITE_P(EngineOptions, EveryRootInput, testing::Range(size_t(0), RootInputs().size()),
                         [](const auto& info) { return "Input" + std::to_string(info.param); });

// What each trick is for, and the counter that shows it ran.
TEST(EngineCounters, EachTrickRunsOnTheInputsMeantForIt)
{
    const EngineOptions eager = Tricks(511);
    // Tricks that would take the inputs below away from the trick meant.
    enum Off { kNone = 0, kParts = 1, kParseAhead = 2, kOnePass = 4 };
    const struct {
        const char* trick;
        std::string json;
        uint64_t EngineCounters::*counter;
        int off = kNone;
    } cases[] = {
        {"records read by layout", Repeat(200, kRecord), &EngineCounters::records},
        {"flat lines from values", Repeat(200, kRecord), &EngineCounters::directLines},
        {"records with arrays of scalars", Repeat(200, kSamples), &EngineCounters::records},
        // Parsed ahead, a sequence that did not start with records would not be read by layout.
        {"records after many layouts", Changing(), &EngineCounters::records, kParseAhead},
        {"records of varying keys by name", Sparse(), &EngineCounters::keyedRecords, kParseAhead},
        {"records of varying keys in a large object", R"({"m":1,"data":)" + Sparse() + "}",
         &EngineCounters::keyedRecords, kParseAhead},
        {"records of varying keys with objects", WithObjects(), &EngineCounters::keyedRecords, kParts | kParseAhead},
        {"order lines from values", Repeat(150, kOrder), &EngineCounters::directLines},
        {"lines of a large object's array", R"({"m":1,"data":)" + Repeat(300, kRecord) + "}",
         &EngineCounters::directLines},
        {"parts joined", Repeat(200, kRecord), &EngineCounters::partsJoined},
        {"parts of JSON Lines", Repeat(200, kRecord, "", "\n", "\n"), &EngineCounters::partsJoined},
        {"parts put in the table's order", Sparse(), &EngineCounters::partsReordered},
        {"parsed ahead", Repeat(300, kMixed), &EngineCounters::parsedAhead, kParts},
        {"one pass", R"({"m":1,"data":)" + Repeat(300, kRecord) + "}", &EngineCounters::onePass},
        {"read again", R"({"data":)" + Repeat(300, kOrder) + R"(,"count":7,"count":8})", &EngineCounters::readAgain},
        {"parts of a large object's array checked first", R"({"data":)" + Repeat(300, kRecord) + R"(,"count":7})",
         &EngineCounters::partsJoined, kOnePass},
        {"leads of nested arrays", Repeat(50, kMixed), &EngineCounters::leadLines},
        {"numbers from their own digits", Repeat(100, kReading), &EngineCounters::ownDigits},
        {"numbers of records read in full", "[" + kReading + "]", &EngineCounters::ownDigits},
    };
    for (const auto& c : cases) {
        EngineOptions options = eager;
        options.parts = options.parts && !(c.off & kParts);
        options.parseAhead = options.parseAhead && !(c.off & kParseAhead);
        options.onePass = options.onePass && !(c.off & kOnePass);
        EXPECT_GT(Convert(c.json, false, false, options).counters.*c.counter, 0u) << c.trick;
        EXPECT_EQ(Convert(c.json, false, false, EngineOptions::Reference()).counters.*c.counter, 0u) << c.trick;
    }
}

}  // namespace
