// Converting the value at a JSON pointer instead of the whole document, and
// writing only some columns: the pointed value converts as it would alone,
// the chosen columns are those of the full table, and every failure says
// what and where.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ByteSink.h"
#include "CSVStore.h"
#include "ColumnChoice.h"
#include "JsonPointer.h"
#include "LineRewriter.h"
#include "TestSupport.h"

namespace {

// One record holds a plain value, a string with an escaped quote, a nested object and an array of
// strings, so a document of these takes in several kinds of cells at once.
const std::string kTicket = R"({"id":7,"title":"t\"x","author":{"id":3,"name":"a"},"tags":["p","q"]})";

// Options with every trick on and thresholds so low that a few hundred
// records are cut into parts and count as a large object's array.
EngineOptions Eager()
{
    // The record above is 69 bytes, so 300 of them come to over 20,000: well past the 4000 that
    // make a value large, and enough for some forty parts of 500 bytes.
    EngineOptions o;
    o.cutInput = 0;
    o.partInput = 500;
    o.onePassInput = 1000;
    o.largeValue = 4000;
    o.parseAheadInput = 0;
    o.threads = 4;
    return o;
}

Conversion AtRoot(const std::string& json, const std::string& pointer, bool simple = false,
                  const EngineOptions& options = EngineOptions())
{
    // The parsed pointer is dereferenced without a check, so callers must pass one that parses;
    // malformed pointers are tried on Parse alone.
    return ConvertSet(json, [&](CSVStore& store) { store.SetRoot(*JsonPointer::Parse(pointer)); }, simple, options);
}

TEST(JsonPointer, ParsesNamesIndexesAndEscapes)
{
    EXPECT_TRUE(JsonPointer::Parse("")->Whole());
    EXPECT_FALSE(JsonPointer::Parse("/")->Whole());  // the member named ""
    // After a tilde only 1 (a slash) or 0 (a tilde) may come, so "/a~1b/c~0d" is the two names
    // "a/b" and "c~d". Parsing looks at the form only: "/-" passes here although "/data/-" later
    // names nothing in an array.
    for (const char* good : {"/data", "/results/1/items", "/a~1b/c~0d", "/~01", "/", "//x", "/-"})
        EXPECT_TRUE(JsonPointer::Parse(good)) << good;
    // Refused are text that does not begin with a slash, a blank before it included, and a tilde
    // that ends the text or is followed by anything but 0 or 1.
    for (const char* bad : {"data", "#/data", "/a~", "/a~2", "/~x", " /a"})
        EXPECT_FALSE(JsonPointer::Parse(bad)) << bad;
}

// The value at the pointer converts as the document holding only it does.
TEST(Root, ConvertsThePointedValueAsIfItWereTheDocument)
{
    const std::string tickets = Repeat(300, kTicket);
    // Here `alone` is the text whose conversion the pointed value must match. For JSON Lines it
    // holds one line for each value found, and a plain value is accepted there beside an array,
    // while in a single document a pointer to a plain value fails the load.
    const struct {
        const char* name;
        std::string json;
        std::string pointer;
        std::string alone;
    } cases[] = {
        {"whole document", R"({"a":[{"x":1}]})", "", R"({"a":[{"x":1}]})"},
        {"member array", R"({"data":[{"id":1},{"id":2,"n":"b"}],"meta":{"page":1}})", "/data",
         R"([{"id":1},{"id":2,"n":"b"}])"},
        {"nested object", R"({"a":{"b":{"c":[1,2],"d":"e"}},"z":0})", "/a/b", R"({"c":[1,2],"d":"e"})"},
        {"array index", R"([{"items":[{"k":1}]},{"items":[{"k":2},{"k":3}]}])", "/1/items", R"([{"k":2},{"k":3}])"},
        {"index in a member", R"({"results":[{"v":[0]},{"items":[{"k":[5,6]}]}]})", "/results/1/items",
         R"([{"k":[5,6]}])"},
        {"escaped names", R"({"a/b":{"c~d":[{"z":1}],"c":2},"a":{"b":0}})", "/a~1b/c~0d", R"([{"z":1}])"},
        {"empty name", R"({"":{"x":[1]},"x":2})", "/", R"({"x":[1]})"},
        {"array of arrays", R"({"m":[[1,2],[3]]})", "/m/0", "[1,2]"},
        {"large object's array", R"({"meta":{"v":"x"},"count":3,"data":)" + tickets + R"(,"n":{"k":[1]}})",
         "/data", tickets},
        {"large array first", R"({"data":)" + tickets + R"(,"meta":{"page":1}})", "/data", tickets},
        {"deeper large array", R"({"page":{"no":1,"rows":)" + tickets + R"(},"more":[1,2]})", "/page/rows",
         tickets},
        {"large object", R"({"x":1,"page":{"no":1,"rows":)" + tickets + R"(,"next":null}})", "/page",
         R"({"no":1,"rows":)" + tickets + R"(,"next":null})"},
        {"JSON Lines", "{\"r\":{\"d\":[1,2]}}\n{\"r\":{\"d\":[3]}}\n", "/r/d", "[1,2]\n[3]\n"},
        {"JSON Lines, some plain values", "{\"v\":[1]}\n{\"v\":\"a\"}\n", "/v", "[1]\n\"a\"\n"},
        {"long JSON Lines", Repeat(200, R"({"w":)" + kTicket + "}", "", "\n", "\n"), "/w",
         Repeat(200, kTicket, "", "\n", "\n")},
    };
    for (const auto& c : cases) {
        for (const bool simple : {false, true}) {
            // Both sides are converted with the same options, so a difference comes from the
            // pointer and not from the way of reading.
            for (const EngineOptions& options : {EngineOptions(), EngineOptions::Reference(), Eager()}) {
                const Conversion expected = Convert(c.alone, simple, false, options);
                const Conversion got = AtRoot(c.json, c.pointer, simple, options);
                // Two conversions that both failed could compare equal and prove nothing, so the
                // expected one must have loaded and hold data first.
                ASSERT_TRUE(expected.loaded && expected.hasData) << c.name;
                EXPECT_TRUE(got.loaded) << c.name;
                EXPECT_EQ(got.log, expected.log) << c.name;
                EXPECT_EQ(got.csv, expected.csv) << c.name;
            }
        }
    }
    // A large object's array is read in parts, as a top-level array is.
    EXPECT_GT(AtRoot(R"({"meta":{"v":"x"},"data":)" + tickets + "}", "/data", false, Eager()).counters.partsJoined,
              0u);
}

TEST(Root, FailuresNameThePointerAndTheFile)
{
    const std::string nothing = "Error - The JSON pointer \"%s\" names nothing in the document:\nmem.json";
    const std::string plain =
        "Error - The JSON pointer \"%s\" names a plain value, not an object or an array:\nmem.json";
    // The array has one element, so index 1 is past its end, and "01" is no index because of its
    // leading zero. In an object "0" is looked up as a member name, and "/data/a/b" tries to go on
    // below a plain value. The messages are held by reference, so the two strings above must
    // outlive the table.
    const struct {
        std::string json;
        std::string pointer;
        const std::string& message;
    } cases[] = {
        {R"({"data":[1]})", "/date", nothing},
        {R"({"data":[1]})", "/data/1", nothing},
        {R"({"data":[1]})", "/data/01", nothing},
        {R"({"data":[1]})", "/data/-", nothing},
        {R"({"data":{"a":1}})", "/data/0", nothing},
        {R"({"data":{"a":1}})", "/data/a/b", nothing},
        {R"([{"a":1}])", "/a", nothing},
        {"{\"x\":1}\n{\"y\":2}\n", "/z", nothing},  // in no value of JSON Lines
        {R"({"data":{"a":1}})", "/data/a", plain},
        {R"({"data":[true]})", "/data/0", plain},
        {R"({"data":"[1]"})", "/data", plain},
    };
    for (const auto& c : cases) {
        for (const EngineOptions& options : {EngineOptions(), EngineOptions::Reference()}) {
            const Conversion got = AtRoot(c.json, c.pointer, false, options);
            EXPECT_FALSE(got.loaded) << c.pointer;
            // The text is shared by several cases, so the pointer is put into a copy.
            std::string message = c.message;
            message.replace(message.find("%s"), 2, c.pointer);
            EXPECT_EQ(got.log, (std::vector<std::string>{message, "Error Reading JSON File:\nmem.json"}))
                << c.json;
        }
    }
}

// What is wrong in the document is reported where it is in the file, inside
// the pointed value or outside it.
TEST(Root, ErrorsKeepTheFilesLinesAndColumns)
{
    // The faults lie before, inside and after the pointed value. In the second case the third line
    // is {"x" 2}]}, where the 2 found instead of a colon is the sixth character, hence column 6.
    // The first case leaves its column open, but the comparison with the whole document's log
    // still pins it.
    const struct {
        std::string json;
        std::string where;
    } cases[] = {
        {"{\"meta\":{\"a\":1,,\"b\":2},\n\"data\":[{\"x\":1}]}", "line 1, column "},
        {"{\"data\":[{\"x\":1},\n\n{\"x\" 2}]}", "line 3, column 6"},
        {"{\"data\":[{\"x\":1}],\n\"meta\":{\"a\" 1}}", "line 2, column 13"},
    };
    for (const auto& c : cases) {
        for (const EngineOptions& options : {EngineOptions(), EngineOptions::Reference(), Eager()}) {
            const Conversion got = AtRoot(c.json, "/data", false, options);
            const Conversion whole = Convert(c.json, false, false, options);
            EXPECT_FALSE(got.loaded) << c.json;
            ASSERT_FALSE(got.log.empty());
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the place.
            EXPECT_EQ(got.log[0].rfind(c.where, 0), 0u) << got.log[0];
            EXPECT_EQ(got.log, whole.log) << c.json;
        }
    }
}

TEST(Root, JsonLinesWithoutTheValueArePassedOverAndCounted)
{
    // The second and fourth lines have no member "r", which makes the 2 in the warning. The table
    // must equal that of the other three values alone, so a line passed over leaves no row or gap
    // behind.
    const std::string json = "{\"r\":[1]}\n{\"s\":[9]}\n{\"r\":[2,3]}\n[]\n{\"r\":[4]}\n";
    for (const EngineOptions& options : {EngineOptions(), EngineOptions::Reference(), Eager()}) {
        const Conversion got = AtRoot(json, "/r", false, options);
        const Conversion alone = Convert("[1]\n[2,3]\n[4]\n", false, false, options);
        EXPECT_TRUE(got.loaded);
        EXPECT_EQ(got.csv, alone.csv);
        EXPECT_EQ(got.log, (std::vector<std::string>{
                               "Warning - 2 JSON Lines values with nothing at the JSON pointer \"/r\" passed "
                               "over:\nmem.json"}));
    }
}

TEST(ColumnChoice, ParsesOneCsvLine)
{
    // Blanks belong to the name, a doubled quote inside quotes stands for one, and a comma at the
    // end adds an empty name. A quoted empty name is a list of one, whereas an empty text is no
    // list at all.
    const struct {
        const char* list;
        std::vector<std::string> names;
    } cases[] = {
        {"id", {"id"}},
        {"id,name", {"id", "name"}},
        {R"(id,"a,b",name)", {"id", "a,b", "name"}},
        {R"("say ""x""",y)", {"say \"x\"", "y"}},
        {R"(x,"y""")", {"x", "y\""}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {R"("")", {""}},
        {"tags[]/x, y", {"tags[]/x", " y"}},
    };
    for (const auto& c : cases) {
        const std::optional<ColumnChoice> choice = ColumnChoice::Parse(c.list);
        ASSERT_TRUE(choice) << c.list;
        EXPECT_EQ(choice->Names(), c.names) << c.list;
    }
    // Besides the empty text, these are a quote left open, text after a closing quote, and a last
    // name whose two quotes read as one escaped quote, so that it is still open at the end.
    for (const char* bad : {"", R"("a)", R"("a"b,c)", R"(x,"y"")"})
        EXPECT_FALSE(ColumnChoice::Parse(bad)) << bad;
}

// The cells of a CSV text: lines of cells, quotes kept.
std::vector<std::vector<std::string>> Cells(const std::string& csv)
{
    std::vector<std::vector<std::string>> lines(1, std::vector<std::string>(1));
    bool quoted = false;
    for (const char c : csv) {
        // A doubled quote flips the state twice and so leaves it as it was, which is why a comma
        // after it still counts as inside the cell.
        if (c == '"')
            quoted = !quoted;
        if (!quoted && c == ',') {
            lines.back().emplace_back();
        } else if (!quoted && c == '\n') {
            lines.emplace_back(1);
        } else {
            lines.back().back() += c;
        }
    }
    // The text must end with a line feed: each one opens a new line, so the last opened is empty.
    // Without that ending a real line would be lost here.
    lines.pop_back();  // after the last line feed
    return lines;
}

// The columns `names` of the full table's CSV `csv`, in that order, lines
// whose cells there are all empty left out.
std::string Picked(const std::string& csv, const std::vector<std::string>& names)
{
    const std::vector<std::vector<std::string>> lines = Cells(csv);
    std::vector<size_t> at;
    for (const std::string& name : names)
        for (size_t i = 0; i < lines[0].size(); ++i)
            if (lines[0][i] == "\"" + name + "\"") {
                // Only the first column of that name is taken, and a name listed twice gives its
                // position twice. A name the header lacks adds nothing, so callers list names that
                // exist.
                at.push_back(i);
                break;
            }
    std::string out;
    for (size_t l = 0; l < lines.size(); ++l) {
        std::string line;
        bool filled = false;
        for (size_t k = 0; k < at.size(); ++k) {
            // Lines may be narrower than the header; a cell past their end counts as empty.
            const std::string cell = at[k] < lines[l].size() ? lines[l][at[k]] : "";
            line += (k ? "," : "") + cell;
            filled = filled || !cell.empty();
        }
        // The header stays whatever it holds. An empty string written as two quotes counts as
        // filled, since the quotes are kept in the cells.
        if (filled || l == 0)
            out += line + "\n";
    }
    return out;
}

TEST(Columns, AreTheFullTablesColumnsPicked)
{
    // Most records lack some columns, so choosing only "c" leaves the header and the one row of
    // the second record. The third has a comma, quotes and a line feed in one cell, which must not
    // be taken for ends of cells or lines.
    const std::string sparse = R"([{"a":1,"b":"x"},{"c":true},{"b":"y,\"z\"\nw","a":null},{},{"d":{"e":[1,2]}}])";
    const struct {
        std::string json;
        bool simple;
        std::string list;
        std::vector<std::string> names;
    } cases[] = {
        {sparse, true, "b,a", {"b", "a"}},
        {sparse, true, "c", {"c"}},
        {sparse, true, "e,root,e_1", {"e", "root", "e_1"}},
        {sparse, false, "/[]/d/e[],/[]/b", {"/[]/d/e[]", "/[]/b"}},
        {sparse, true, "a,a", {"a", "a"}},
        {Repeat(300, kTicket), true, "name,title,tags_1", {"name", "title", "tags_1"}},
        {Repeat(300, kTicket), false, R"("/[]/author/name","/[]/tags[]")", {"/[]/author/name", "/[]/tags[]"}},
    };
    for (const auto& c : cases) {
        for (const EngineOptions& options : {EngineOptions(), EngineOptions::Reference(), Eager()}) {
            const Conversion full = Convert(c.json, c.simple, false, options);
            const Conversion chosen = ConvertSet(
                c.json, [&](CSVStore& store) { store.SetColumns(ColumnChoice::Parse(c.list)); }, c.simple, options);
            EXPECT_TRUE(chosen.log.empty()) << c.list;
            EXPECT_EQ(chosen.csv, Picked(full.csv, c.names)) << c.list;
        }
    }
}

TEST(Columns, AMissingNameFailsTheSaveNamingTheClosest)
{
    const std::string json = R"([{"id":1,"name":"a","names":["x"],"title":"t"}])";
    // "id" exists, yet one unknown name is enough to fail the whole save. Counted in single-letter
    // edits, "name" is one away from "nme", "names" two, "id" three and "title", which is not
    // suggested, four.
    const Conversion got =
        ConvertSet(json, [](CSVStore& store) { store.SetColumns(ColumnChoice::Parse("id,nme")); }, true);
    EXPECT_EQ(got.csv, "<no byte-order mark>");
    EXPECT_EQ(got.log, (std::vector<std::string>{"Error - No column named \"nme\" in the table (the closest: "
                                                 "\"name\", \"names\", \"id\"):\nmem.json"}));
}

TEST(Columns, OutputHeadersAreTheHeaderWritten)
{
    const std::string json = R"({"data":[{"id":1,"a":{"b":2}},{"id":2,"c":[3]}],"meta":{"n":2}})";
    for (const bool simple : {false, true}) {
        // An empty list stands for no choice. The short names suit simplified headers and the
        // paths suit full ones; where a list does not match, OutputHeaders returns false and the
        // text must be empty too.
        for (const char* list : {"", "c,id", "/[]/c[],/[]/id"}) {
            LogCapture capture;
            CSVStore store;
            store.SetRoot(*JsonPointer::Parse("/data"));
            if (*list)
                store.SetColumns(ColumnChoice::Parse(list));
            ASSERT_TRUE(store.LoadJSONText(json, false, "mem.json"));
            if (simple)
                store.SimplifyHeaders();
            std::vector<std::string> names;
            const bool known = store.OutputHeaders(names);
            const std::string csv = store.CSVText();
            if (!known) {
                EXPECT_TRUE(csv.empty());
                continue;
            }
            std::string header = "\xEF\xBB\xBF";
            for (size_t i = 0; i < names.size(); ++i)
                header += (i ? ",\"" : "\"") + names[i] + "\"";
            // One character more than the header is compared, the line feed, so a further column
            // that OutputHeaders did not name would show.
            EXPECT_EQ(csv.substr(0, header.size() + 1), header + "\n") << list;
        }
    }
}

// The cells a line rewriter puts in another order, when only some are
// chosen and lines without any of them are left out.
TEST(Columns, LinesRewrittenWithTheChosenCells)
{
    CellOrder order;
    order.kept = 0;
    // No line has a cell 7, so the third cell written is always empty. Cell 0 is filled in every
    // line, so none is dropped: the line "4" becomes ",4,".
    order.from = {2, 0, 7};
    order.dropEmpty = true;
    StringSink sink;
    LineRewriter rewriter(sink, order, 0);
    const std::string lines = "1,\"a,b\",\"x\ny\"\n2,,\n3,\"\"\"\",,\n4\n";
    // The first 9 bytes end just after the opening quote of the third cell, so the rewriter must
    // remember between calls that it is inside quotes when the line feed comes.
    ASSERT_TRUE(rewriter.Feed(lines.data(), 9) && rewriter.Feed(lines.data() + 9, lines.size() - 9) &&
                rewriter.Finish());
    EXPECT_EQ(sink.text, "\"x\ny\",1,\n,2,\n,3,\n,4,\n");
    // Without cell 0 the second and fourth lines have nothing chosen and are dropped. The third
    // stays, as its cell of four quotes is not empty. The first rewriter has finished, so changing
    // the order cannot affect it.
    order.from = {1, 2};
    StringSink chosen;
    LineRewriter second(chosen, order, 0);
    ASSERT_TRUE(second.Feed(lines.data(), lines.size()) && second.Finish());
    EXPECT_EQ(chosen.text, "\"a,b\",\"x\ny\"\n\"\"\"\",\n");
}

// Long lines (cells with commas, quotes and line feeds inside, lines
// narrower than others), fed in pieces cut anywhere: the same chosen cells
// as the lines cut into cells one by one.
TEST(Columns, ChosenCellsWhereverThePiecesAreCut)
{
    std::string lines;
    for (int i = 0; i < 40; ++i) {
        lines += std::to_string(i);
        for (int k = 1; k < 12 - (i % 5 == 0 ? 6 : 0); ++k) {
            lines += ',';
            if (i % 4 == k % 4)
                lines += "\"a,\"\"b\"\"\nc\"";
            else if (k != 3 || i % 3 != 0)
                lines.append(size_t(k) * 3, 'x');
        }
        lines += "\n";
    }
    CellOrder order;
    order.kept = 0;
    order.from = {9, 3, 0, 10};
    order.dropEmpty = true;
    std::string expected;
    for (const std::vector<std::string>& cells : Cells(lines)) {
        std::string line;
        bool filled = false;
        for (size_t k = 0; k < order.from.size(); ++k) {
            const std::string cell = order.from[k] < cells.size() ? cells[order.from[k]] : "";
            line += (k ? "," : "") + cell;
            filled = filled || !cell.empty();
        }
        if (filled)
            expected += line + "\n";
    }
    // The cut starts at 0, where the first piece is empty, and steps by 7, so it falls inside
    // quoted cells, plain ones and between lines.
    for (size_t cut = 0; cut <= lines.size(); cut += 7) {
        StringSink sink;
        LineRewriter rewriter(sink, order, 0);
        ASSERT_TRUE(rewriter.Feed(lines.data(), cut) && rewriter.Feed(lines.data() + cut, lines.size() - cut) &&
                    rewriter.Finish());
        ASSERT_EQ(sink.text, expected) << cut;
    }
}

}  // namespace
