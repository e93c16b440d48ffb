// The fast workbook writer against the reference one (libxlsxwriter): the
// same table written by both, the parts compared byte for byte outside the
// sheets' rows and every cell read back by openpyxl; the sheet's XML on its
// own; and the compressed pieces joined into one stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "CSVStore.h"
#include "DeflatePieces.h"
#include "FastWorkbookWriter.h"
#include "LogCapture.h"
#include "SheetXml.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "WorkbookCheck.h"
#include "WorkbookWriter.h"

namespace {

// Each table case is run twice through the whole store, once per writer, each time into a
// temporary folder of its own; the two workbooks and the logged messages must then agree. A CSV of
// the same table is saved beside each workbook, and the fast workbook is also checked against it.
// The later tests drive the writer and the deflate joiner directly, to vary thread counts, piece
// sizes, misstated row counts and failing output, which the table cases don't set.
struct TableCase {
    std::string label;
    std::string fileName;  // the sheets are named after it
    std::string json;
    WorkbookLayout::Limits limits;
    // Whether the fast writer takes it (a table whose first column has no
    // name is left to the reference writer).
    bool fastTakes = true;
    std::string columns = {};  // a choice of columns, as --columns takes it
};

// `member` goes into the JSON as it stands, so the caller passes the quotes too: Records(2,
// "\"a\"") gives [{"a": 0, "t": "text 0"},{"a": 1, "t": "text 1"}].
std::string Records(int count, const std::string& member)
{
    std::string json = "[";
    for (int n = 0; n < count; ++n)
        json += (n ? ",{" : "{") + member + ": " + std::to_string(n) + ", \"t\": \"text " + std::to_string(n) +
                "\"}";
    return json + "]";
}

// Numbers and texts alternate, so that both kinds of cell occur across the width: three columns
// give c0 = 0, c1 = "v", c2 = 2.
std::string WideRecord(int columns)
{
    std::string json = "[{";
    for (int n = 0; n < columns; ++n)
        json += (n ? ",\"c" : "\"c") + std::to_string(n) + "\": " + (n % 2 ? "\"v\"" : std::to_string(n));
    return json + "}]";
}

std::vector<TableCase> TableCases()
{
    // The raw string needs its `json` delimiter: the formula's )" would end a plain one. The
    // second and third records lack most members, which leaves gaps in their rows.
    const std::string every = R"json([
        {"zip": "00501", "id": 12345678901234567890, "small": 123456789012345, "double": 3.141592653589793,
         "short": 2.5, "exp": 1e+100, "tiny": -2.5e-07, "sub": 4.940656458e-324, "zero": -0, "zeroExp": 0e-400,
         "huge": 1e400, "yes": true, "no": false, "nothing": null, "formula": "=SUM(A1)", "plus": "+1",
         "lines": "a\nb\r\nc", "tab": "\tlead", "space": "trail ", "quotes": "say \"hi\"", "xml": "<a & b>",
         "escape": "_x0041_", "control": "\u0001\u001f\u007f", "empty": "", "latin": "\u00e9t\u00e9",
         "cjk": "\u65e5\u672c\u8a9e", "emoji": "\ud83d\ude00", "nested": {"a": [1, 2, {"b": "c"}]},
         "siblings": [[1, 2], ["x"]]},
        {"zip": "007", "nothing": null, "yes": false},
        {"id": null}
    ])json";
    // Excel takes 32767 characters in a cell. The second text puts 32766 units before a surrogate
    // pair, so the limit falls between the pair's two halves.
    const std::string longText = "[{\"long\": \"" + std::string(40000, 'x') + "\", \"cut\": \"" +
                                 std::string(32766, 'y') + "\\ud83d\\ude00\"}]";
    std::string measured = "[";
    for (int n = 0; n < 150; ++n)  // text in the rows after those measured is not measured
        measured += std::string(n ? "," : "") + "{\"w\": \"" + std::string(n < 100 ? 5 : 70, 'w') + "\"}";
    measured += "]";
    // Rows of more than a piece of XML before the widths are known.
    std::string longRows = "[";
    // 120 rows of 20000 characters make about 2.4 million, while each text stays below the cell
    // limit and is not cut.
    for (int n = 0; n < 120; ++n)
        longRows += std::string(n ? "," : "") + "{\"n\": " + std::to_string(n) + ", \"text\": \"" +
                    std::string(20000, char('a' + n % 26)) + "\"}";
    longRows += "]";
    // The header line counts towards `rows`: with 3, each sheet holds two records, so 4 records
    // fill two sheets exactly, 5 need a third and 23 need twelve. Empty braces keep the default
    // limits. The three-member record needs 4 columns because an array's records also get a column
    // for their number.
    return {
        {"every cell rule", "table.json", every, {}},
        {"text beyond Excel's limit", "table.json", longText, {}},
        {"rows on further sheets", "table.json", Records(5, "\"a\""), {.rows = 3, .columns = 16384}},
        {"exactly full sheets", "table.json", Records(4, "\"a\""), {.rows = 3, .columns = 16384}},
        {"a dozen sheets", "it's data.json", Records(23, "\"a\""), {.rows = 3, .columns = 16384}},
        {"one column", "one.json", "{\"a\": 1}", {}},
        {"empty records", "table.json", "[{}, {}, []]", {}},
        {"one row of no cells", "table.json", "{\"a\": null}", {}},
        {"a column of no cells", "table.json", "[{\"\": null}]", {}},
        {"a name Excel keeps", "History.json", "[1, 2]", {}},
        {"a wide table", "wide.json", WideRecord(1000), {}},
        {"widths from the first rows", "table.json", measured, {}},
        {"long rows before the widths", "table.json", longRows, {}},
        {"a sheet as wide as allowed", "table.json", WideRecord(3), {.rows = 1048576, .columns = 4}},
        {"a first column of no name", "table.json", "{\"[\xC3\xA9\": 1, \"b\": 2}", {}, false},
        {"chosen columns leave lines out", "table.json", "[{\"a\": 1, \"b\": 2}, {\"a\": 3}, {\"c\": 5}, {\"b\": 4}]",
         {.rows = 2, .columns = 16384}, true, "b,a"},
    };
}

class FastWorkbookTest : public testing::TestWithParam<TableCase> {
protected:
    // Writes the case's table as `output` in `folder` with the fast writer or not.
    void Write(const TempFolder& folder, bool fast, unsigned threads = 0)
    {
        // The ASSERT macros below return from this helper only, not from the test that called it;
        // the test goes on to its comparisons even if a load or save failed here.
        const TableCase& c = GetParam();
        CSVStore store;
        EngineOptions options;
        options.fastWorkbook = fast;
        options.threads = threads;
        store.SetOptions(options);
        if (!c.columns.empty())
            store.SetColumns(ColumnChoice::Parse(c.columns));
        // The JSON comes from memory; the path is passed for its name. The workbook is saved as
        // table.xlsx in every case, so a sheet name that matches the case can't have come from the
        // output's name.
        ASSERT_TRUE(store.LoadJSONText(c.json, false, folder.File(c.fileName)));
        store.SimplifyHeaders();
        // Taken after the headers are simplified and before the form changes, so the CSV has the
        // same headers as the workbook it is later checked against.
        folder.Write("table.csv", store.CSVText());
        store.SetForm(OutputForm::Workbook);
        store.SetSheetLimits(c.limits);
        ASSERT_TRUE(store.SaveCSVFile(folder.File("table.xlsx")));
        // Shows which writer did the work. If the fast one silently left the table to the
        // reference writer, the comparison would match a workbook with its own kind and prove
        // nothing.
        EXPECT_EQ(store.Counters().fastWorkbooks, fast && c.fastTakes ? 1u : 0u);
    }

    // The messages of the saves, the folder left out.
    static std::vector<std::string> Messages(const LogCapture& log, const TempFolder& folder)
    {
        std::vector<std::string> messages;
        for (std::string text : log.Messages()) {
            // The two runs use different folders, so their paths have to go before messages can be
            // compared. The search restarts from the beginning each time, and ends because the
            // replacement doesn't contain the path.
            for (size_t at; (at = text.find(folder.Path().string())) != std::string::npos;)
                text.replace(at, folder.Path().string().size(), "FOLDER");
            messages.push_back(text);
        }
        return messages;
    }
};

}  // namespace

TEST_P(FastWorkbookTest, SameWorkbookAsTheReference)
{
    const TableCase& c = GetParam();
    TempFolder reference;
    TempFolder fast;
    std::vector<std::string> referenceMessages;
    {
        // The inner scope ends this capture before the second one starts, so each list holds the
        // messages of one save.
        LogCapture log;
        Write(reference, false);
        referenceMessages = Messages(log, reference);
    }
    LogCapture log;
    Write(fast, true);
    EXPECT_EQ(Messages(log, fast), referenceMessages);
    EXPECT_EQ(CompareWorkbooks(fast.Path() / "table.xlsx", reference.Path() / "table.xlsx"), "ok");
    // The name up to its first dot: "it's data.json" gives "it's data". Excel reserves the name
    // History, hence the underscore expected below.
    const std::string sheet = c.fileName.substr(0, c.fileName.find('.'));
    EXPECT_EQ(CheckWorkbook(fast.Path() / "table.csv", fast.Path() / "table.xlsx",
                            sheet == "History" ? "History_" : sheet, c.limits.rows),
              "ok");
}

// GoogleTest wants names of letters, digits and underscores, without duplicates, so labels must
// still differ once spaces and punctuation are dropped.
INSTANTIATE_TEST_SUITE_P(Tables, FastWorkbookTest, testing::ValuesIn(TableCases()),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             std::string name;
                             for (const char ch : info.param.label)
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name.push_back(ch);
                             return name;
                         });

// Sheets of many pieces, compressed on one thread and on several.
TEST(FastWorkbookWriter, ManyPiecesOnAnyNumberOfThreads)
{
    TempFolder temp;
    const std::string path = (temp.Path() / "reference.xlsx").string();
    const std::vector<std::string> names = {"id", "text", "number"};
    // Generic, so that both writer classes get exactly the same rows through their Row and Finish.
    const auto write = [&names](auto& writer) {
        std::string id;
        std::string text;
        for (int n = 0; n < 25000; ++n) {
            id = std::to_string(n);
            // The quotes belong to the cell: texts arrive quoted as in CSV, numbers and true bare.
            // The views in `cells` point into `id` and `text`, which must stay unchanged until Row
            // returns.
            text = "\"line " + id + " of many\"";
            const std::vector<std::string_view> cells = {id, text, n % 3 ? "2.5" : "true"};
            ASSERT_TRUE(writer.Row(cells));
        }
        ASSERT_EQ(writer.Finish(), WorkbookWriter::Status::Ok);
    };
    WorkbookWriter reference(path, "t", temp.Path().string(), {.rows = 15000, .columns = 16384});
    ASSERT_EQ(reference.Begin(names, 3, false), WorkbookWriter::Status::Ok);
    write(reference);
    for (const unsigned threads : {1u, 3u}) {
        const std::string fast = (temp.Path() / ("fast" + std::to_string(threads) + ".xlsx")).string();
        FastWorkbookWriter writer(fast, "t", threads, {.rows = 15000, .columns = 16384});
        // The row count is promised up front and must match the 25000 rows written. The run on
        // three threads also asks for ZIP64.
        ASSERT_EQ(writer.Begin(names, 3, 25000, threads == 3), WorkbookWriter::Status::Ok);
        write(writer);
        EXPECT_EQ(writer.Sheets(), 2u);
        EXPECT_EQ(CompareWorkbooks(fast, path), "ok") << threads;
        // ZIP64 when asked for: its entries need version 4.5 to be read.
        EXPECT_EQ(ReadFile(fast).substr(4, 1), threads == 3 ? "\x2d" : "\x14") << threads;
    }
}

// A table whose size was misstated is not written as if it were right.
TEST(FastWorkbookWriter, LinesOtherThanSaidFail)
{
    TempFolder temp;
    const std::vector<std::string_view> line = {"1"};
    for (const uint64_t said : {1u, 3u}) {
        FastWorkbookWriter writer((temp.Path() / "t.xlsx").string(), "t", 1);
        ASSERT_EQ(writer.Begin({"a"}, 1, said, false), WorkbookWriter::Status::Ok);
        // Two lines are written where one or three were promised. The surplus may be refused by
        // Row or by Finish, and a shortfall may show as late as Finish; the test accepts failure
        // at either point, but wants an error text.
        bool written = writer.Row(line) && writer.Row(line);
        EXPECT_FALSE(written && writer.Finish() == WorkbookWriter::Status::Ok) << said;
        EXPECT_FALSE(writer.Error().empty()) << said;
    }
    // Three columns on sheets limited to two are refused by Begin, before a row is given.
    FastWorkbookWriter wide((temp.Path() / "w.xlsx").string(), "t", 1, {.rows = 10, .columns = 2});
    EXPECT_EQ(wide.Begin({"a", "b", "c"}, 3, 1, false), WorkbookWriter::Status::TooManyColumns);
}

// Pieces compressed apart are one deflate stream, whatever their number
// and the threads.
TEST(DeflatePieces, PiecesJoinIntoOneStream)
{
    std::string text;
    for (int n = 0; text.size() < 3'000'000; ++n)
        text += "<c r=\"A" + std::to_string(n) + "\"><v>" + std::to_string(n * 7) + "</v></c>";
    for (const unsigned threads : {1u, 2u, 4u}) {
        // From about 3000 small pieces, through three of up to 1 MiB, to the whole text as a
        // single piece.
        for (const size_t pieceSize : {size_t(1000), size_t(1 << 20), text.size()}) {
            std::string deflated;
            // The output is captured by reference, so `deflated` is declared first and outlives
            // `pieces`.
            DeflatePieces pieces(threads, [&deflated](const char* data, size_t size) {
                deflated.append(data, size);
                return true;
            });
            for (size_t at = 0; at < text.size(); at += pieceSize)
                ASSERT_TRUE(pieces.Add(text.substr(at, pieceSize)));
            uint32_t crc = 0;
            uint64_t size = 0;
            ASSERT_TRUE(pieces.End(crc, size));
            EXPECT_EQ(size, text.size());
            EXPECT_EQ(crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()))));
            // One byte more than the text, so that a stream which inflates to too much shows up as
            // a longer result instead of being cut to the right length.
            std::string inflated(text.size() + 1, '\0');
            z_stream stream{};
            // Negative window bits mean raw deflate, without zlib's header and checksum, which is
            // how ZIP entries hold it.
            ASSERT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
            stream.next_in = reinterpret_cast<Bytef*>(deflated.data());
            stream.avail_in = uInt(deflated.size());
            stream.next_out = reinterpret_cast<Bytef*>(inflated.data());
            stream.avail_out = uInt(inflated.size());
            // Inflating stops at the first block marked final. If a piece before the last carried
            // that mark, the result would come out short and the comparison below would fail.
            EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END) << threads << " " << pieceSize;
            inflated.resize(stream.total_out);
            inflateEnd(&stream);
            // Compared as a bool so that a failure doesn't print megabytes of text.
            EXPECT_TRUE(inflated == text) << threads << " " << pieceSize;
        }
    }
}

// A failing output stops the stream.
TEST(DeflatePieces, FailedOutputStops)
{
    for (const unsigned threads : {1u, 2u}) {
        DeflatePieces pieces(threads, [](const char*, size_t) { return false; });
        bool added = true;
        // Add may still succeed after the output has refused data, as compression can run behind
        // it; the failure has to surface by End at the latest.
        for (int n = 0; n < 10 && added; ++n)
            added = pieces.Add(std::string(100000, 'x'));
        uint32_t crc = 0;
        uint64_t size = 0;
        EXPECT_FALSE(added && pieces.End(crc, size)) << threads;
    }
}
