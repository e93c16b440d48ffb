// Tabuloxcmd --xlsx end to end: workbooks read back with openpyxl and
// compared cell by cell with the CSV of the same input (a table of inputs
// holding each rule), the output names, the switches refused with it, and
// Excel's limits of text, rows and columns.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ChildRun.h"
#include "TempFolder.h"
#include "WorkbookCheck.h"

namespace fs = std::filesystem;

namespace {

// An .xlsx file is a zip archive, and a zip archive with entries starts with these four bytes.
const std::string zipStart = "PK\x03\x04";

bool IsWorkbook(const std::string& bytes)
{
    // compare clips the range to the bytes there are, so output shorter than four bytes compares
    // unequal instead of being read past its end.
    return bytes.compare(0, zipStart.size(), zipStart) == 0;
}

// One input and what the program must print about it on standard error; an empty `errors` demands
// silence. The name becomes part of the test's name, so it has to be unique in the table and hold
// only letters, digits and underscores.
struct WorkbookCase {
    std::string name;
    std::string json;
    std::string errors;  // standard error; "{out}" stands for the workbook's path
};

// GoogleTest finds this overload through the type's namespace and shows the case's name in place
// of a dump of the object's bytes.
void PrintTo(const WorkbookCase& c, std::ostream* out)
{
    *out << c.name;
}

struct NamingCase;
void PrintTo(const NamingCase& c, std::ostream* out);

std::string Repeat(const std::string& text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Several rows sit on both sides of a limit. LongIds has 15 digits next to 16, because Excel keeps
// 15 significant digits of a number. SubnormalsAndOutOfRange runs from the smallest double
// (5e-324) to values no double can hold (1e-400, 1e400). LongText repeats ten digits 4000 times,
// 40,000 characters against the 32,767 a cell takes, and is the one row that expects a warning.
// QuotesAndEscapes and HeaderNames hold text that already looks like the _xHHHH_ escapes of the
// workbook format, which must come back as the text it was.
const std::vector<WorkbookCase> workbookCases = {
    {"LeadingZeros", R"j([{"zip": "00501", "code": "0042", "n": 501}])j", ""},
    {"LongIds",
     R"j([{"id15": 123456789012345, "neg15": -123456789012345, "id16": 1234567890123456,
          "id20": 12345678901234567890, "zeros": 100000000000000000000, "big": 123456789012345678901234567890}])j",
     ""},
    {"Doubles",
     R"j([{"a": 0.1, "b": 0.12345678901234568, "c": 3.141592653589793, "d": 1e100, "e": -2.5e-7,
          "f": 123456789012.345, "g": 1.7976931348623157e308, "h": 9.99999999999999e307, "i": 1e308,
          "j": 0.000123456789012345, "k": -0.0, "l": 2.5}])j",
     ""},
    {"SubnormalsAndOutOfRange",
     R"j([{"tiny": 5e-324, "sub": 1e-310, "min": 2.2250738585072014e-308, "under": 1e-400, "over": 1e400,
          "negover": -1E400}])j",
     ""},
    {"BooleansAndNulls",
     R"j([{"t": true, "f": false, "n": null, "s": "null", "b": "true"}, {"t": false}, {"n": null, "x": 1}])j", ""},
    {"FormulaLikeText", R"j([{"a": "=SUM(A1:A9)", "b": "+1", "c": "-x", "d": "@x", "e": "\tlead", "f": "=1+1"}])j",
     ""},
    {"MultiLineText", R"j([{"a": "line1\nline2", "b": "cr lf\r\nend", "c": "lone\rcr", "d": "\n"}])j", ""},
    {"NonLatinText",
     R"j([{"ja": "日本語のテキスト", "ar": "نص عربي", "emoji": "😀 👍🏽", "el": "Ελληνικά", "mark": "e\u0301"}])j", ""},
    {"QuotesAndEscapes",
     R"j([{"q": "say \"hi\"", "esc": "_x0041_ and _X004a_", "ctl": "a\u0001b\u001fc", "nul": "a\u0000b",
          "empty": "", "sp": "  padded  "}])j",
     ""},
    {"LongText", "[{\"short\": \"s\", \"long\": \"" + Repeat("0123456789", 4000) + "\"}]",
     "Warning: Text cut to Excel's limit of 32,767 characters in 1 cell(s):\n{out}\n"},
    {"SiblingArrays", R"j({"id": 7, "tags": ["x", "y"], "dims": [1.5, 2], "note": "n"})j", ""},
    {"NestedArrays", R"j([[1, [2, 3]], [[4], "five"], {"deep": [[[6]]]}])j", ""},
    {"HeaderNames", R"j([{"=x": 1, "a/b": {"c": 2}, "a\"q": 3, "_x0041_": 4}])j", ""},
};

class WorkbookCells : public testing::TestWithParam<WorkbookCase> {};

}  // namespace

// The workbook says what the CSV says, cell by cell, with the types Excel
// keeps; the CSV of the same input is the same as ever.
TEST_P(WorkbookCells, MatchTheCsv)
{
    const WorkbookCase& c = GetParam();
    const TempFolder folder;
    folder.Write("in.json", c.json);
    // Both header switches run in the same folder, so -o is needed: without it the second pass
    // would find in.xlsx taken and write a numbered name, and the check would read the workbook of
    // the first pass.
    for (const char* headers : {"-sh", "-jh"}) {
        // The CSV is the reference for the comparison, so the test stops here if it could not be
        // made.
        const ChildRun csv = RunChild(TABULOXCMD_PATH, {headers, "-o", "in.json"}, folder.Path());
        ASSERT_EQ(csv.exitCode, 0) << csv.printedErrors;
        const ChildRun xlsx = RunChild(TABULOXCMD_PATH, {headers, "-o", "--xlsx", "in.json"}, folder.Path());
        EXPECT_EQ(xlsx.exitCode, 0);
        // The folder's name is known only at run time, so the five characters of "{out}" are
        // replaced here, in a copy. Just the first occurrence is replaced; a case naming the path
        // twice would need a loop.
        std::string errors = c.errors;
        if (const size_t at = errors.find("{out}"); at != std::string::npos)
            errors.replace(at, 5, (folder.Path() / "in.xlsx").string());
        EXPECT_EQ(xlsx.errors, errors) << headers;
        // The last argument is the sheet's name, taken from the input's name without its
        // extension.
        EXPECT_EQ(CheckWorkbook(folder.Path() / "in.csv", folder.Path() / "in.xlsx", "in"), "ok") << headers;
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, WorkbookCells, testing::ValuesIn(workbookCases),
                         [](const testing::TestParamInfo<WorkbookCase>& info) { return info.param.name; });

namespace {

// A command line and the workbook it must produce. `args` goes to the program unchanged, while
// `existing` and `written` are relative to the test's folder.
struct NamingCase {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> existing;  // files there before the run
    std::string written;                // the workbook that appears
    std::string sheet;
};

// The last row shows that the file name and the sheet name follow different rules. The file keeps
// the whole input name, but Excel forbids [ ] : ? and * in a sheet name and allows it 31
// characters: each forbidden character becomes an underscore, and "a _very_ long name_ for a
// sheet" is exactly 31 long, so " yes*" and the question mark before it are cut. The two rows with
// data.xlsx already there differ only in -o: numbered without it, replaced with it.
const std::vector<NamingCase> namingCases = {
    {"BesideTheInput", {"--xlsx", "data.json"}, {}, "data.xlsx", "data"},
    {"CompressionExtensionDropped", {"--xlsx", "data.json.gz"}, {}, "data.xlsx", "data"},
    {"NameWithoutExtensionGetsXlsx", {"--xlsx", "data.json", "out"}, {}, "out.xlsx", "data"},
    {"NameWithExtensionKeepsIt", {"--xlsx", "data.json", "out.bin"}, {}, "out.bin", "data"},
    {"FolderGetsTheDefaultName", {"--xlsx", "data.json", "sub/"}, {}, "sub/data.xlsx", "data"},
    {"TakenNameNumbered", {"--xlsx", "data.json"}, {"data.xlsx"}, "data(1).xlsx", "data"},
    {"OverwriteReplaces", {"--xlsx", "-o", "data.json"}, {"data.xlsx"}, "data.xlsx", "data"},
    {"SafeCellsChangeNothing", {"--xlsx", "--safe-cells", "data.json"}, {}, "data.xlsx", "data"},
    {"LongInputNameCutForTheSheet",
     {"--xlsx", "a [very] long name: for a sheet? yes*.json"},
     {},
     "a [very] long name: for a sheet? yes*.xlsx",
     "a _very_ long name_ for a sheet"},
};

void PrintTo(const NamingCase& c, std::ostream* out)
{
    *out << c.name;
}

class WorkbookNaming : public testing::TestWithParam<NamingCase> {};

// What every run of the table converts: formula-like text, which even
// --safe-cells leaves as it is in a workbook.
const std::string dataJson = R"j([{"n": 1, "f": "=1+1", "id": "007"}])j";

}  // namespace

TEST_P(WorkbookNaming, AsForCsv)
{
    const NamingCase& c = GetParam();
    const TempFolder folder;
    // Made for every row, though just the one writing to "sub/" needs it.
    fs::create_directory(folder.Path() / "sub");
    // The input is the last argument unless that is one of the three output names used in the
    // table; then it is the one before. For {"--xlsx", "data.json", "out"} that is index 3 - 2 =
    // 1, data.json. A row with a new output name must be added to this condition, or the output
    // would be taken for the input.
    const std::string input = c.args.back() == "out" || c.args.back() == "out.bin" || c.args.back() == "sub/"
                                  ? c.args[c.args.size() - 2]
                                  : c.args.back();
    if (input.ends_with(".gz")) {
        // The compressed input is made by the gzip tool from a plain copy. The quotes keep the
        // shell from splitting the paths, and the copy is removed so that the program finds the
        // .gz alone.
        folder.Write("plain.json", dataJson);
        ASSERT_EQ(std::system(("gzip -c '" + (folder.Path() / "plain.json").string() + "' > '" +
                               (folder.Path() / input).string() + "'")
                                  .c_str()),
                  0);
        fs::remove(folder.Path() / "plain.json");
    } else {
        folder.Write(input, dataJson);
    }
    // The content is a marker: a file that still reads "old" after the run was not touched.
    for (const std::string& name : c.existing)
        folder.Write(name, "old");
    // The reference CSV gets a name of its own, so it neither collides with the files placed above
    // nor changes which workbook name is free.
    const ChildRun csv = RunChild(TABULOXCMD_PATH, {input, "expected.csv"}, folder.Path());
    ASSERT_EQ(csv.exitCode, 0);
    const ChildRun run = RunChild(TABULOXCMD_PATH, c.args, folder.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, "\n\n");
    // A file named in both `existing` and `written` is meant to be replaced, so it is left out
    // here and judged by the workbook check. In TakenNameNumbered data.xlsx must stay "old" while
    // data(1).xlsx appears.
    for (const std::string& name : c.existing) {
        if (name != c.written) {
            EXPECT_EQ(folder.Read(name), "old") << name;
        }
    }
    EXPECT_EQ(CheckWorkbook(folder.Path() / "expected.csv", folder.Path() / c.written, c.sheet), "ok");
}

INSTANTIATE_TEST_SUITE_P(Names, WorkbookNaming, testing::ValuesIn(namingCases),
                         [](const testing::TestParamInfo<NamingCase>& info) { return info.param.name; });

TEST(WorkbookConsole, StandardOutputGetsTheWorkbookAndStandardInputNamesTheSheet)
{
    const TempFolder folder;
    folder.Write("data.json", dataJson);
    ASSERT_EQ(RunChild(TABULOXCMD_PATH, {"data.json", "expected.csv"}, folder.Path()).exitCode, 0);
    // A shell is needed for the redirections. With no input name to derive it from, the sheet is
    // called "stdin".
    const ChildRun run = RunChild("/bin/sh", {"-c", std::string(TABULOXCMD_PATH) + " --xlsx - < data.json > out.xlsx"},
                                  folder.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(IsWorkbook(folder.Read("out.xlsx")));
    EXPECT_EQ(CheckWorkbook(folder.Path() / "expected.csv", folder.Path() / "out.xlsx", "stdin"), "ok");

    // Given a folder as the output, the program falls back on its default name, which for standard
    // input gives stdin.xlsx.
    const ChildRun folderOut = RunChild("/bin/sh", {"-c", std::string(TABULOXCMD_PATH) + " --xlsx - . < data.json"},
                                        folder.Path());
    EXPECT_EQ(folderOut.exitCode, 0);
    EXPECT_EQ(CheckWorkbook(folder.Path() / "expected.csv", folder.Path() / "stdin.xlsx", "stdin"), "ok");
}

TEST(WorkbookConsole, KeepsTheInputsTime)
{
    const TempFolder folder;
    folder.Write("data.json", dataJson);
    // Ten days back, far enough that a workbook stamped with the time of writing cannot match by
    // chance.
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(240);
    fs::last_write_time(folder.Path() / "data.json", old);
    const ChildRun run = RunChild(TABULOXCMD_PATH, {"--xlsx", "-dt", "data.json"}, folder.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(fs::last_write_time(folder.Path() / "data.xlsx"), old);
}

// The CSV's own switches do not apply to a workbook: refused before
// anything is read or written.
TEST(WorkbookConsole, CsvSwitchesRefused)
{
    // Each switch as typed, with the bare name the message uses: "--delimiter=;" is reported as
    // --delimiter, without its value.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"--delimiter=;", "delimiter"}, {"--crlf", "crlf"}, {"--no-bom", "no-bom"}};
    for (const auto& [option, name] : refused) {
        // A new folder for each switch, so nothing left by one can affect the next.
        const TempFolder folder;
        folder.Write("data.json", dataJson);
        const ChildRun run = RunChild(TABULOXCMD_PATH, {"--xlsx", option, "data.json"}, folder.Path());
        EXPECT_EQ(run.exitCode, 1) << option;
        EXPECT_EQ(run.errors, "Error: ***--" + name + " does not apply to an Excel workbook (--xlsx).\n") << option;
        EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"data.json"}) << option;
    }
}

namespace {

// A top-level array of one record with `members` members: the table has
// one column more (the element number).
std::string Wide(size_t members)
{
    std::string json = "[{";
    // Members are numbered from zero and a comma precedes all but the first: Wide(2) gives
    // [{"m0":0,"m1":1}], and Wide(0) a single empty record.
    for (size_t i = 0; i < members; ++i)
        json += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    return json + "}]";
}

}  // namespace

TEST(WorkbookLimits, AsManyColumnsAsASheetHolds)
{
    const TempFolder folder;
    // 16383 members and the element number make 16384 columns, exactly the width of an Excel
    // sheet.
    folder.Write("wide.json", Wide(16383));
    ASSERT_EQ(RunChild(TABULOXCMD_PATH, {"wide.json"}, folder.Path()).exitCode, 0);
    const ChildRun run = RunChild(TABULOXCMD_PATH, {"--xlsx", "wide.json"}, folder.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(CheckWorkbook(folder.Path() / "wide.csv", folder.Path() / "wide.xlsx", "wide"), "ok");
}

TEST(WorkbookLimits, MoreColumnsFailAndWriteNothing)
{
    const TempFolder folder;
    // One member more than in the test above: 16384 and the element number make 16385 columns.
    folder.Write("wide.json", Wide(16384));
    const std::string out = (folder.Path() / "wide.xlsx").string();
    const ChildRun run = RunChild(TABULOXCMD_PATH, {"--xlsx", "wide.json"}, folder.Path());
    EXPECT_EQ(run.exitCode, 2);
    // Two errors are expected in this order, the cause and then the failed save, each followed by
    // the path.
    EXPECT_EQ(run.errors,
              "Error: Error - The table has 16385 columns, more than the 16384 of an Excel sheet; convert it to CSV "
              "instead:\n" + out + "\nError: Error saving CSV file:\n" + out + "\n");
    EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"wide.json"});

    // The shell creates `out` before the program starts, so the file exists either way; it must
    // stay empty, with no part of a workbook sent down the pipe. The shell's exit code is that of
    // the program, its last command.
    const ChildRun piped = RunChild("/bin/sh", {"-c", std::string(TABULOXCMD_PATH) + " --xlsx wide.json - > out"},
                                    folder.Path());
    EXPECT_EQ(piped.exitCode, 2);
    EXPECT_EQ(folder.Read("out"), "");
}

// A full disk (here a file-size limit) while the workbook is written: the
// conversion fails and leaves nothing behind.
TEST(WorkbookLimits, WriteFailureLeavesNothing)
{
    const TempFolder folder;
    std::string json = "[";
    // The multiplied counter makes each text different, so there is less repetition to compress
    // away. The largest product, 19999 * 7919 = 158,372,081, still fits an int.
    for (int i = 0; i < 20000; ++i)
        json += (i ? ",{\"t\":\"" : "{\"t\":\"") + std::to_string(i * 7919) + " text that fills the file\"}";
    folder.Write("big.json", json + "]");
    ChildLimits limits;
    // 64 << 10 is 65,536 bytes. The limit goes with the child's run, after the test has written
    // its much larger input in full.
    limits.fileSizeLimit = 64 << 10;
    limits.tempFolder = folder.Path();
    const ChildRun run = RunChild(TABULOXCMD_PATH, {"--xlsx", "big.json"}, folder.Path(), limits);
    EXPECT_EQ(run.exitCode, 2);
    // Only the save error is searched for; other text around it is allowed.
    EXPECT_NE(run.errors.find("Error: Error saving CSV file:\n" + (folder.Path() / "big.xlsx").string()),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"big.json"});
}

// More rows than a sheet holds go on to a second sheet, with the header
// again. A million rows take a while: left to the build without sanitizers.
TEST(WorkbookLimits, RowsBeyondASheetGoOnTheNext)
{
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP returns from the test, so nothing below runs in such a build.
    GTEST_SKIP() << "a million rows under AddressSanitizer take too long";
#endif
    const TempFolder folder;
    std::string json = "[";
    // As many records as a sheet has rows; the header takes one of those, so exactly one record is
    // left over.
    for (int i = 0; i < 1048576; ++i)
        json += i ? ",{\"v\":1}" : "{\"v\":1}";
    folder.Write("rows.json", json + "]");
    const std::string out = (folder.Path() / "rows.xlsx").string();
    const ChildRun run = RunChild(TABULOXCMD_PATH, {"--xlsx", "rows.json"}, folder.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "The table's 1048576 rows written on 2 sheets (a sheet holds 1,048,576 rows with its "
                          "header):\n" + out + "\n");
    // Sheet 1 full (1,048,575 rows under the header), the last row on sheet 2.
    const ChildRun read = RunChild(
        "/usr/bin/python3",
        {"-c",
         "import openpyxl, sys\n"
         "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
         "first, second = book.worksheets\n"
         "print(book.sheetnames, first.max_row, first.max_column,\n"
         "      [[c.value for c in row] for row in second.iter_rows()])\n",
         out},
        folder.Path());
    // Unpacking into `first, second` fails unless there are exactly two sheets. The second holds
    // the repeated header and one record, whose element number continues at 1048576 instead of
    // starting again at 1. read_only makes openpyxl stream the rows rather than build a million of
    // them in memory.
    EXPECT_EQ(read.output, "['rows', 'rows (2)'] 1048576 2 [['root', 'v'], [1048576, 1]]\n") << read.printedErrors;
}
