// Every speed trick of the engine can be turned off; with any set of them
// on, a load must give exactly the table and the messages of the reference
// reading (all of them off). And each trick must actually run on the
// inputs it is meant for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "CSVStore.h"
#include "JsonPointer.h"
#include "TestSupport.h"

namespace {

const std::string kRecord = R"({"id":7,"name":"n\"x","note":"a\nb","x":0.25,"ok":true,"none":null})";
const std::string kOrder = R"({"id":1,"customer":{"id":3,"city":"Oslo"},"items":[{"sku":"A","qty":2},{"sku":"B","qty":1}]})";
const std::string kMixed = R"({"id":1,"tags":["a","b"],"deep":[[1,2],[3]],"o":{"p":{"q":"<i>r</i>"}}})";
const std::string kSamples = R"({"id":3,"at":1.5e-3,"v":[0.1,2.5,-3,"x\"y",null],"tags":[],"w":[{"k":1}]})";
// A record whose array is not its last member: its scalar values still
// come first in its lines, its array's number and values right after them.
const std::string kArrayInside = R"({"id":4,"items":[{"sku":"A","qty":2},{"sku":"B","qty":1}],"note":"n,1"})";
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

// Records of varying length whose array sits between their scalar values,
// now and then empty.
std::string ArraysInside()
{
    std::string json = "[";
    for (int i = 0; i < 150; ++i) {
        std::string items;
        for (int e = 0; e < i % 4; ++e)
            items += std::string(e ? "," : "") + R"({"sku":"S)" + std::to_string(e) + R"(","qty":)" +
                     std::to_string(i * e) + "}";
        json += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"items":[)" + items +
                R"(],"note":"n\"o")" + "}";
    }
    return json + "]";
}

// JSON Lines whose lines are not one value each: blank lines, two values
// on a line, a value over two lines. Parts that number their elements from
// the lines before them number them too high or too low.
std::string UnevenLines()
{
    std::string json;
    for (int i = 0; i < 240; ++i)
        json += kRecord + (i % 37 == 5 ? "\n\n" : i % 41 == 7 ? " " : "\n");
    return json + R"({"id":8,)" "\n" R"("name":"m"})" "\n" + json;
}

// Records with gaps between them that their runs leave to the sequence's
// own step: blanks, comments, a missing comma, a stray comma or bracket;
// in an array or as JSON Lines.
std::string GappedRecords(bool lines)
{
    const char* gaps[] = {",", " ,\n ", "/* c */,", ",// c\n", " ", ",\r\n\t", ",,"};
    const char* lineGaps[] = {"\n", "\n\n", " ", "\n,\n", "\n]\n", "\n// c\n", "\r\n"};
    std::string json = lines ? "" : "[";
    for (int i = 0; i < 160; ++i)
        json += (i ? (lines ? lineGaps : gaps)[(i / 9) % 7] : "") + kRecord;
    return json + (lines ? "\n" : ",]");
}

struct Input {
    std::string json;
    // Several top-level values (JSON Lines, or text between them): read
    // element by element even where the document is not streamed.
    bool lines = false;
};

// Inputs that take every road through the engine.
std::vector<Input> Inputs()
{
    return {
        {Changing()},
        {Sparse()},
        {WithObjects()},
        {Repeat(200, kRecord)},
        {Repeat(150, kOrder)},
        {Repeat(100, kMixed)},
        {Repeat(100, kSamples)},
        {Repeat(100, kReading)},
        // Arrays of scalars that turn into something else.
        {R"([{"v":[1,2]},{"v":[3,4]},{"v":[5,{"x":6}]},{"v":[7,[8]]},{"v":[]},{"v":[9]}])"},
        {Repeat(200, kRecord, "", "\n", "\n"), true},                                   // JSON Lines
        {UnevenLines(), true},
        {kRecord + "\nINFO log rotated\n" + Repeat(200, kRecord, "", "\n", "\n"), true},  // noise between values
        {Repeat(200, kRecord) + "\n[INFO] exported 200 rows\n", true},                   // text after the value
        {R"({"meta":{"v":"x"},"count":3,"data":)" + Repeat(300, kRecord) + "}"},  // one pass
        {R"({"data":)" + Repeat(300, kOrder) + R"(,"count":7,"m":{"n":[1]}})"},   // values after the array
        {R"({"data":)" + Repeat(300, kOrder) + R"(,"count":7,"count":8})"},       // read again
        // Records of varying keys in two arrays of a large object: the same
        // names in other columns.
        {R"({"m":{"k":"v"},"a":)" + Sparse() + R"(,"b":)" + Sparse() + R"(,"n":1})"},
        {R"({"a":1,"b":[{"c":2},{"c":3}],"a":4})"},
        {Repeat(200, kRecord) + "\n" + Repeat(3, kOrder), true},  // more after the array
        {Repeat(100, kRecord).substr(0, 2000)},                  // cut short
        {Repeat(100, R"({"id":1,"x":2)")},                       // malformed
        {"[]"},
        // Columns that come in another order than their paths: a member named
        // like an element's path; a scalar column made after an array's.
        {R"({"a[]/x":1,"a":[{"x":2},{"x":3}],"b":[[1,{"c":[4,5]}],[6]]})"},
        {R"([{"id":1,"items":[{"k":[1,2]}]},{"id":2,"items":[{"k":[3]}]},)"
         R"({"late":1,"items":[{"k":[3]},{"j":4}]},{"late":2,"id":3,"items":[{"k":[5,6],"j":7}]}])"},
        // Records whose one array is not their last member, read by layout:
        // each element's line is the record's shared cells, then the
        // element's number and values.
        {Repeat(150, kArrayInside)},
        {ArraysInside()},
        // A table written as lines of arrays, after a line of names; arrays of
        // plain values whose lines would hold another cell of their row.
        {R"(["id","name","ok"])" "\n" + Repeat(100, R"([1,"a \"q\" <b>c</b>",true,null,-0.5e3])", "", "\n", "\n"),
         true},
        {R"([{"tags":["a","b"]},{"z":1,"tags":["c","d"]},{"tags":[]},{"tags":["e"]}])"},
        {GappedRecords(false)},
        {GappedRecords(true), true},
    };
}

// The switches as bits of a number.
enum Switch : unsigned {
    kRecords = 1,
    kParts = 2,
    kParseAhead = 4,
    kOnePass = 8,
    kStream = 16,
    kPlanOutput = 32,
    kLeads = 64,  // and numbers from their own digits
    kKeyed = 128,  // and runs of records
    kReorderParts = 256,
    kAll = 511,
};

// The switches of `bits`, with thresholds so low that every trick that is
// on takes effect on the inputs above.
EngineOptions Tricks(unsigned bits)
{
    EngineOptions o;
    o.records = bits & kRecords;
    o.parts = bits & kParts;
    o.parseAhead = bits & kParseAhead;
    o.onePass = bits & kOnePass;
    o.stream = bits & kStream;
    o.planOutput = bits & kPlanOutput;
    o.leads = bits & kLeads;
    // Numbers from their own digits work cell by cell, apart from the rest:
    // they share the leads' bit rather than double the sets.
    o.ownDigits = bits & kLeads;
    o.keyed = bits & kKeyed;
    // Runs of records are a way of reading records by layout, as keyed
    // records are: they share its bit.
    o.recordRuns = bits & kKeyed;
    o.reorderParts = bits & kReorderParts;
    // Parts numbered from their lines differ from the rest only in how their
    // lines join: they share the bit of the other way of joining.
    o.numberParts = bits & kReorderParts;
    o.cutInput = 0;
    o.partInput = 500;
    o.onePassInput = 1000;
    o.largeValue = 4000;
    o.parseAheadInput = 0;
    o.threads = 2 + 6 * (bits % 3);
    return o;
}

// What a conversion can reach, which decides the switches that can count.
struct Reach {
    bool lines = false;   // several top-level values
    bool object = false;  // a top-level object, converted whole (no root)
    bool file = false;    // from a file into a file
};

Reach ReachOf(const std::string& json, bool lines, bool root, bool file)
{
    const size_t first = json.find_first_not_of(" \t\r\n");
    return {lines, !root && first != std::string::npos && json[first] == '{', file};
}

// The sets of switches that differ in what they do. Of the 512 combinations
// of the bits, a set is passed over where it would only repeat another, a
// switch it has on doing nothing there:
// - keyed records and runs of records are records read by layout: nothing
//   without `records`;
//   reordered parts are parts: nothing without `parts`;
// - one pass is a way of streaming a top-level object: nothing without
//   `stream`, nor on an array or below a root;
// - the planned output is a file: nothing in memory;
// - not streamed, a single top-level value is parsed whole and flattened
//   from its document: records (keyed or not), parts (reordered or not) and
//   parsing ahead read sequences element by element and do nothing there
//   (several values, JSON Lines, are still read so).
// The thread count counts only with parts and is made of the same bits.
// That one pass does not run on an array or below a root, nor the sequence
// tricks on a single value not streamed, is checked by
// TricksOfTheSetsLeftOutDoNotRun: a change that lets them run there must
// widen the sets again.
std::vector<unsigned> DistinctSets(const Reach& reach)
{
    std::vector<unsigned> sets;
    for (unsigned bits = 0; bits <= kAll; ++bits) {
        const auto on = [&](unsigned tricks) { return (bits & tricks) != 0; };
        const bool sequenceTricks = on(kRecords | kKeyed | kParts | kReorderParts | kParseAhead);
        const bool repeats = (on(kKeyed) && !on(kRecords)) || (on(kReorderParts) && !on(kParts)) ||
                             (on(kOnePass) && !(on(kStream) && reach.object)) ||
                             (on(kPlanOutput) && !reach.file) || (!on(kStream) && !reach.lines && sequenceTricks);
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
    const Input input = Inputs()[shard.input];
    const std::vector<unsigned> sets = DistinctSets(ReachOf(input.json, input.lines, false, false));
    const Conversion reference = Convert(input.json, true, shard.strip, EngineOptions::Reference());
    // Under the sanitizers every fourth set, a different fourth for each
    // input, so all of them still run on some inputs.
    const size_t step = kSanitizedShare;
    for (size_t i = shard.input % step; i < sets.size(); i += step) {
        const unsigned bits = sets[i];
        const Conversion c = Convert(input.json, true, shard.strip, Tricks(bits));
        ASSERT_EQ(c.loaded, reference.loaded) << bits << ": " << input.json.substr(0, 80);
        ASSERT_EQ(c.log, reference.log) << bits << ": " << input.json.substr(0, 80);
        ASSERT_EQ(c.csv, reference.csv) << bits << ": " << input.json.substr(0, 80);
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
    bool lines = false;  // as Input's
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
        {lines, "/w", true},
        {R"({"data":)" + Repeat(100, R"({"id":1,"x":2)") + "}", "/data"},  // malformed
        {(R"({"data":)" + Repeat(100, kRecord)).substr(0, 2000), "/data"},  // cut short
        {R"({"data":)" + Repeat(100, kRecord) + R"(,"meta":{"a" 1}})", "/data"},  // malformed after it
        {R"({"data":)" + Repeat(100, kRecord) + "}", "/date"},               // nothing there
    };
}

std::function<void(CSVStore&)> AtRoot(const std::string& root)
{
    return [root](CSVStore& store) { store.SetRoot(*JsonPointer::Parse(root)); };
}

class EveryRootInput : public testing::TestWithParam<size_t> {};

TEST_P(EveryRootInput, EverySetOfTricksGivesTheReferenceTable)
{
    const RootInput input = RootInputs()[GetParam()];
    const auto atRoot = AtRoot(input.root);
    const Conversion reference = ConvertSet(input.json, atRoot, true, EngineOptions::Reference());
    const std::vector<unsigned> sets = DistinctSets(ReachOf(input.json, input.lines, true, false));
    for (size_t i = GetParam() % kSanitizedShare; i < sets.size(); i += kSanitizedShare) {
        const Conversion c = ConvertSet(input.json, atRoot, true, Tricks(sets[i]));
        ASSERT_EQ(c.loaded, reference.loaded) << sets[i] << ": " << input.root;
        ASSERT_EQ(c.log, reference.log) << sets[i] << ": " << input.root;
        ASSERT_EQ(c.csv, reference.csv) << sets[i] << ": " << input.root;
    }
}

INSTANTIATE_TEST_SUITE_P(EngineOptions, EveryRootInput, testing::Range(size_t(0), RootInputs().size()),
                         [](const auto& info) { return "Input" + std::to_string(info.param); });

// How a conversion through files is set up apart from the switches: the
// store's own form with simple headers, or another dialect (its rows never
// go straight into the planned output) with the paths as headers and the
// tags stripped.
struct FileForm {
    const char* name;
    bool simpleHeaders;
    bool strip;
    CsvDialect dialect;
};

CsvDialect Semicolons()
{
    CsvDialect d;
    d.delimiter = ';';
    d.crlf = true;
    d.bom = false;
    d.safeCells = true;
    return d;
}

const FileForm kFileForms[] = {
    {"OwnForm", true, false, CsvDialect()},
    {"Dialect", false, true, Semicolons()},
};

// Rows beyond this leave memory: for the spool's file, or the planned output.
constexpr size_t kRowMemory = 4 << 10;

// What a conversion through files left: the load's and the save's
// outcomes, the output's bytes, the messages and the names in the folder
// once the store is gone.
struct Filed {
    bool loaded = false;
    bool saved = false;
    std::string output;
    std::vector<std::string> log;
    std::set<std::string> files;
    EngineCounters counters;
};

// Converts the folder's "in.json" into its "out.csv" as the programs do:
// the output planned, the load, the simple headers, the save.
Filed ConvertFiles(const TempFolder& folder, const FileForm& form, const EngineOptions& options,
                   const std::function<void(CSVStore&)>& set = nullptr)
{
    Filed f;
    std::filesystem::remove(folder.Path() / "out.csv");
    LogCapture capture;
    {
        CSVStore store(kRowMemory);
        store.SetOptions(options);
        store.SetDialect(form.dialect);
        if (set)
            set(store);
        store.PlanOutput(folder.File("out.csv"), form.simpleHeaders);
        f.loaded = store.LoadJSONFile(folder.File("in.json"), form.strip);
        if (f.loaded && store.m_hasData) {
            if (form.simpleHeaders)
                store.SimplifyHeaders();
            f.saved = store.SaveCSVFile(folder.File("out.csv"));
        }
        f.counters = store.Counters();
    }
    f.log = capture.Messages();
    f.files = TempFolder::Names(folder.Path());
    if (f.files.count("out.csv"))
        f.output = folder.Read("out.csv");
    return f;
}

// Every distinct set of switches for one input converted through files
// gives the reference's file, messages and folder. Under the sanitizers
// every fourth set, from the one `first` picks.
void CompareThroughFiles(const std::string& json, const Reach& reach, size_t first, const FileForm& form,
                         const std::function<void(CSVStore&)>& set = nullptr)
{
    TempFolder folder;
    folder.Write("in.json", json);
    const Filed reference = ConvertFiles(folder, form, EngineOptions::Reference(), set);
    const std::vector<unsigned> sets = DistinctSets(reach);
    for (size_t i = first % kSanitizedShare; i < sets.size(); i += kSanitizedShare) {
        const Filed f = ConvertFiles(folder, form, Tricks(sets[i]), set);
        const std::string what = std::to_string(sets[i]) + ": " + json.substr(0, 80);
        ASSERT_EQ(f.loaded, reference.loaded) << what;
        ASSERT_EQ(f.saved, reference.saved) << what;
        ASSERT_EQ(f.log, reference.log) << what;
        ASSERT_EQ(f.files, reference.files) << what;
        ASSERT_EQ(f.output, reference.output) << what;
    }
}

struct FileShard {
    size_t input;
    size_t form;
};

class EveryInputThroughFiles : public testing::TestWithParam<FileShard> {};

TEST_P(EveryInputThroughFiles, EverySetOfTricksGivesTheReferenceFile)
{
    const FileShard shard = GetParam();
    const Input input = Inputs()[shard.input];
    // Under the sanitizers each form of an input runs another share of the sets.
    CompareThroughFiles(input.json, ReachOf(input.json, input.lines, false, true),
                        shard.input * std::size(kFileForms) + shard.form, kFileForms[shard.form]);
}

std::vector<FileShard> FileShards()
{
    std::vector<FileShard> shards;
    for (size_t input = 0; input < Inputs().size(); ++input)
        for (size_t form = 0; form < std::size(kFileForms); ++form)
            shards.push_back({input, form});
    return shards;
}

INSTANTIATE_TEST_SUITE_P(EngineOptions, EveryInputThroughFiles, testing::ValuesIn(FileShards()),
                         [](const auto& info) {
                             return "Input" + std::to_string(info.param.input) + kFileForms[info.param.form].name;
                         });

class EveryRootInputThroughFiles : public testing::TestWithParam<size_t> {};

TEST_P(EveryRootInputThroughFiles, EverySetOfTricksGivesTheReferenceFile)
{
    const RootInput input = RootInputs()[GetParam()];
    CompareThroughFiles(input.json, ReachOf(input.json, input.lines, true, true), GetParam(),
                        kFileForms[GetParam() % std::size(kFileForms)], AtRoot(input.root));
}

INSTANTIATE_TEST_SUITE_P(EngineOptions, EveryRootInputThroughFiles, testing::Range(size_t(0), RootInputs().size()),
                         [](const auto& info) { return "Input" + std::to_string(info.param); });

// The sets above leave out tricks where they cannot run: check that they
// do not, as the engine stands.
TEST(EngineOptions, TricksOfTheSetsLeftOutDoNotRun)
{
    const auto sequences = [](const EngineCounters& c) {
        return c.records + c.directLines + c.keyedRecords + c.partsJoined + c.partsReordered + c.parsedAhead;
    };
    const auto onePass = [](const EngineCounters& c) { return c.onePass + c.readAgain; };
    const std::vector<Input> inputs = Inputs();
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Reach reach = ReachOf(inputs[i].json, inputs[i].lines, false, false);
        if (!reach.lines) {
            EXPECT_EQ(sequences(Convert(inputs[i].json, true, false, Tricks(kAll & ~kStream)).counters), 0u)
                << "input " << i;
        }
        if (!reach.object) {
            EXPECT_EQ(onePass(Convert(inputs[i].json, true, false, Tricks(kAll)).counters), 0u) << "input " << i;
        }
    }
    const std::vector<RootInput> roots = RootInputs();
    for (size_t i = 0; i < roots.size(); ++i) {
        const auto atRoot = AtRoot(roots[i].root);
        if (!roots[i].lines) {
            EXPECT_EQ(sequences(ConvertSet(roots[i].json, atRoot, true, Tricks(kAll & ~kStream)).counters), 0u)
                << "root input " << i;
        }
        EXPECT_EQ(onePass(ConvertSet(roots[i].json, atRoot, true, Tricks(kAll)).counters), 0u)
            << "root input " << i;
    }
}

// The counters of a load one after another. EngineCounters holds nothing
// else, so a counter added to it is among them without a word here.
static_assert(std::is_trivially_copyable_v<EngineCounters> &&
                  std::has_unique_object_representations_v<EngineCounters> &&
                  sizeof(EngineCounters) % sizeof(uint64_t) == 0,
              "EngineCounters holds counters of uint64_t only");

std::vector<uint64_t> EachCounter(const EngineCounters& counters)
{
    std::vector<uint64_t> values(sizeof(EngineCounters) / sizeof(uint64_t));
    std::memcpy(values.data(), &counters, sizeof counters);
    return values;
}

// How a case of the test below is converted: in memory, from a file into a
// planned one, or into a workbook.
enum class Into { Memory, File, Workbook };

EngineCounters CountersOf(const std::string& json, Into into, const EngineOptions& options)
{
    if (into == Into::Memory)
        return Convert(json, false, false, options).counters;
    TempFolder folder;
    if (into == Into::File) {
        folder.Write("in.json", json);
        return ConvertFiles(folder, kFileForms[0], options).counters;
    }
    LogCapture quiet;
    CSVStore store;
    store.SetOptions(options);
    store.LoadJSONText(json, false, "mem.json");
    store.SetForm(OutputForm::Workbook);
    store.SaveCSVFile(folder.File("out.xlsx"));
    return store.Counters();
}

// What each trick is for, and the counter that shows it ran; every counter
// shows some trick running.
TEST(EngineCounters, EachTrickRunsOnTheInputsMeantForIt)
{
    const EngineOptions eager = Tricks(kAll);
    // Tricks that would take the inputs below away from the trick meant.
    enum Off { kNone = 0, kNoParts = 1, kNoParseAhead = 2, kNoOnePass = 4 };
    const struct {
        const char* trick;
        std::string json;
        uint64_t EngineCounters::*counter;
        int off = kNone;
        Into into = Into::Memory;
    } cases[] = {
        {"records read by layout", Repeat(200, kRecord), &EngineCounters::records},
        {"flat lines from values", Repeat(200, kRecord), &EngineCounters::directLines},
        {"records read in runs", Repeat(200, kRecord), &EngineCounters::runRecords},
        {"records of JSON Lines read in runs", Repeat(200, kRecord, "", "\n", "\n"), &EngineCounters::runRecords},
        {"records with arrays read in runs", Repeat(150, kOrder), &EngineCounters::runRecords, kNoParts},
        {"records with arrays of scalars", Repeat(200, kSamples), &EngineCounters::records},
        // Parsed ahead, a sequence that did not start with records would not be read by layout.
        {"records after many layouts", Changing(), &EngineCounters::records, kNoParseAhead},
        {"records of varying keys by name", Sparse(), &EngineCounters::keyedRecords, kNoParseAhead},
        {"records of varying keys in a large object", R"({"m":1,"data":)" + Sparse() + "}",
         &EngineCounters::keyedRecords, kNoParseAhead},
        {"records of varying keys with objects", WithObjects(), &EngineCounters::keyedRecords,
         kNoParts | kNoParseAhead},
        {"order lines from values", Repeat(150, kOrder), &EngineCounters::directLines},
        {"element lines of records whose array is not last", Repeat(150, kArrayInside),
         &EngineCounters::directLines},
        {"lines of a large object's array", R"({"m":1,"data":)" + Repeat(300, kRecord) + "}",
         &EngineCounters::directLines},
        {"parts joined", Repeat(200, kRecord), &EngineCounters::partsJoined},
        {"parts of JSON Lines", Repeat(200, kRecord, "", "\n", "\n"), &EngineCounters::partsJoined},
        {"parts of JSON Lines numbered where they join", Repeat(200, kRecord, "", "\n", "\n"),
         &EngineCounters::partsNumbered},
        {"parts put in the table's order", Sparse(), &EngineCounters::partsReordered},
        {"parsed ahead", Repeat(300, kMixed), &EngineCounters::parsedAhead, kNoParts},
        {"one pass", R"({"m":1,"data":)" + Repeat(300, kRecord) + "}", &EngineCounters::onePass},
        {"read again", R"({"data":)" + Repeat(300, kOrder) + R"(,"count":7,"count":8})", &EngineCounters::readAgain},
        {"parts of a large object's array checked first", R"({"data":)" + Repeat(300, kRecord) + R"(,"count":7})",
         &EngineCounters::partsJoined, kNoOnePass},
        {"leads of nested arrays", Repeat(50, kMixed), &EngineCounters::leadLines},
        {"lines of arrays of plain values", R"(["id","name"])" "\n" R"([1,"a"])" "\n" R"([2,null])",
         &EngineCounters::valueLines},
        {"numbers from their own digits", Repeat(100, kReading), &EngineCounters::ownDigits},
        {"numbers of records read in full", "[" + kReading + "]", &EngineCounters::ownDigits},
        {"rows straight into the planned output", Repeat(200, kRecord), &EngineCounters::plannedSaves, kNone,
         Into::File},
        {"rows straight into the planned output after the load started over",
         R"({"m":1,"data":)" + Repeat(300, kRecord) + "}\n" + R"({"m":2,"data":[]})", &EngineCounters::plannedSaves,
         kNone, Into::File},
        {"workbook written by our own writer", Repeat(20, kOrder), &EngineCounters::fastWorkbooks, kNone,
         Into::Workbook},
    };
    std::vector<uint64_t> seen(EachCounter(EngineCounters()).size());
    for (const auto& c : cases) {
        EngineOptions options = eager;
        options.parts = options.parts && !(c.off & kNoParts);
        options.parseAhead = options.parseAhead && !(c.off & kNoParseAhead);
        options.onePass = options.onePass && !(c.off & kNoOnePass);
        const EngineCounters counted = CountersOf(c.json, c.into, options);
        EXPECT_GT(counted.*c.counter, 0u) << c.trick;
        EXPECT_EQ(CountersOf(c.json, c.into, EngineOptions::Reference()).*c.counter, 0u) << c.trick;
        const std::vector<uint64_t> each = EachCounter(counted);
        for (size_t i = 0; i < each.size(); ++i)
            seen[i] += each[i];
    }
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_GT(seen[i], 0u) << "no input above shows the trick of counter " << i + 1 << " of EngineCounters";
}

}  // namespace
