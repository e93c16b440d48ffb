// End-to-end runs of the built Tabuloxcmd: each case prepares a temporary
// folder, runs the program there and checks the exit code, what reached
// standard error and which file appeared or changed, byte for byte.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ChildRun.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so line ends and a byte-order mark reach the tests
// unchanged. A file that cannot be opened yields an empty string rather than an error. The tables
// below call this while the program's globals are being initialised, before a test could report
// it.
std::string Fixture(const std::string& name)
{
    std::ifstream in(fs::path(CONSOLE_FIXTURES) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The expected texts below are built from one another at start-up. Globals of one source file are
// initialised in the order they are written, so a piece must stand above the strings that join it.
const std::string bom = "\xEF\xBB\xBF";

// data.json: [{"n": 1}]
const std::string dataCsv = bom + "\"root\",\"n\"\n1,1\n";

// mix.json: an object holding a tagged note and an array of a string with a
// quote and a comma, and a number.
const std::string mixRows = "\"<i>hi</i> there\",1,\"say \"\"x\"\", y\"\n"
                            "\"<i>hi</i> there\",2,2.5\n";
// The same rows once the tags are gone: "<i>hi</i> there" becomes "hi there". Text cells are
// quoted with inner quotes doubled, so say "x", y is written as "say ""x"", y", while numbers stay
// bare.
const std::string mixStrippedRows = "\"hi there\",1,\"say \"\"x\"\", y\"\n"
                                    "\"hi there\",2,2.5\n";
// Simple names keep the last part of the path, so "info/note" gives "note". The column of element
// numbers and the column of element values would both be "tags", so the second one gets "_1".
const std::string simpleHeader = "\"note\",\"tags\",\"tags_1\"\n";
const std::string pathHeader = "\"info/note\",\"tags\",\"tags[]\"\n";
// The four expected files pair each header style with each state of tag stripping. The two
// switches do not influence each other, so header and rows can be joined freely.
const std::string mixCsv = bom + simpleHeader + mixRows;
const std::string mixPathCsv = bom + pathHeader + mixRows;
const std::string mixStrippedCsv = bom + simpleHeader + mixStrippedRows;
const std::string mixPathStrippedCsv = bom + pathHeader + mixStrippedRows;

// Compared byte for byte with what reaches standard error, tabs and line ends included, so a new
// or reworded switch must be entered here too. The table test also uses it as a prefix, to tell a
// run that merely showed help from one that converted.
const std::string usage =
    "Tabulox version 1.7, command line app\n"
    "\xC2\xA9 2026 Kestrava Software\n"
    "\n"
    "Usage: Tabuloxcmd [-h] [-sh] [-jh] [-dt] [-st] [-o] [--delimiter <str>] [--crlf] [--no-bom] "
    "[--safe-cells] [--quiet] [--version] [--xlsx] [--root <str>] [--columns <str>] [--list-columns] "
    "[input file] [output file]\n"
    "  -h, --help       \tdisplays this help on the command line parameters\n"
    "  -sh, --sh        \tSimple text headers (default)\n"
    "  -jh, --jh        \tHeader names showing JSON structure\n"
    "  -dt, --datetime  \tKeep input file 'last modified' date and time\n"
    "  -st, --striptags \tStrip HTML tags from JSON strings\n"
    "  -o, --overwrite  \tOverwrite any existing files\n"
    "  --delimiter=<str>\tCell delimiter: , ; tab or | (default ,)\n"
    "  --crlf           \tEnd lines with CR LF\n"
    "  --no-bom         \tNo byte-order mark at the start of the CSV\n"
    "  --safe-cells     \tPut ' before text cells starting with = + - @ tab or CR\n"
    "  --quiet          \tNo progress line\n"
    "  --version        \tShow the version and stop\n"
    "  --xlsx           \tWrite an Excel workbook (.xlsx) instead of CSV\n"
    "  --root=<str>     \tConvert only the value at this JSON Pointer (/data, /results/0/items)\n"
    "  --columns=<str>  \tOnly these columns, in this order: one CSV line of header names\n"
    "  --list-columns   \tList the header's names, one a line; write no file\n";

using Files = std::vector<std::pair<std::string, std::string>>;

// One row of the table below. Rows are filled in by position, so a field added or moved here
// shifts the values of the rows there.
struct ConsoleCase {
    // Becomes part of the test's name, so it must be unique and hold nothing but letters, digits
    // and underscores, as GoogleTest demands.
    std::string name;
    std::vector<std::string> args;  // "{dir}" stands for the temporary folder
    Files files;                    // made before the run; a name ending in "/" is a folder
    // Empty means the temporary folder itself. Any other folder has to be listed in the files as
    // well, since the program is started in it.
    std::string workingFolder;      // below the temporary folder
    // 0 for a conversion, a help text or an input with nothing to convert; 1 when the run is
    // refused before converting; 2 when loading or saving fails.
    int exitCode;
    std::string errors;             // standard error, time stamps stripped
    // When true, the expected text need only be the tail of standard error, and what comes before
    // it is not checked.
    bool errorsEndOnly;             // the engine's own messages come first
    // Relative to the temporary folder, not to the working folder: a run in "sub" that writes to
    // "." is listed as "sub/data.csv".
    std::string output;             // the file written or replaced, "" for none
    std::string bytes;              // its content
};

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const ConsoleCase& c, std::ostream* out)
{
    *out << c.name;
}

// These shared starting sets are copied into the rows below, so they must be initialised before
// the table is.
const Files data = {{"data.json", Fixture("data.json")}};
const Files mix = {{"mix.json", Fixture("mix.json")}};

// Takes the first list by value and extends that copy, so the shared sets stay as they are for
// other cases.
Files With(Files files, std::vector<std::pair<std::string, std::string>> more)
{
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// Each row is a complete scenario, run in a folder of its own. An empty output name claims that no
// file appears, which is how the refusals and failed saves show that nothing is left behind. Where
// the output name is also among the files, the row claims a replacement. For example, with
// data.csv and data(1).csv present, SecondNumberedName expects data(2).csv and both older files
// still holding "old".
const std::vector<ConsoleCase> cases = {
    // The usage text, and nothing converted.
    {"NoArguments", {}, data, "", 0, usage, false, "", ""},
    {"HelpSwitch", {"-h", "data.json"}, data, "", 0, usage, false, "", ""},
    {"LongHelpSwitch", {"--help"}, data, "", 0, usage, false, "", ""},
    {"UnknownSwitch", {"-x", "data.json"}, data, "", 1, "Unknown option 'x'\n" + usage, false, "", ""},
    {"ThirdParameter", {"data.json", "a.csv", "b.csv"}, data, "", 1,
     "Unexpected parameter 'b.csv'\n" + usage, false, "", ""},

    // Refused before converting.
    {"InputNotFound", {"missing.json"}, data, "", 1,
     "Error: ***Input file not found.\n{dir}/missing.json\n", false, "", ""},
    {"InputNotFoundShownAbsolute", {"../missing.json"}, With(data, {{"sub/", ""}}), "sub", 1,
     "Error: ***Input file not found.\n{dir}/missing.json\n", false, "", ""},
    {"OnlySwitches", {"-st"}, data, "", 1, "Error: ***Input file name is required.\n", false, "", ""},
    {"EmptyInputParameter", {""}, data, "", 1, "Error: ***Input file name is required.\n", false, "",
     ""},
    {"OutputFolderMissing", {"data.json", "nodir/out"}, data, "", 1,
     "Error: ***Output folder is not writable.\n{dir}/nodir/out.csv\n", false, "", ""},
    {"OutputFolderIsAFile", {"data.json", "data.json/out"}, data, "", 1,
     "Error: ***Output folder is not writable.\n{dir}/data.json/out.csv\n", false, "", ""},
    // Names are bytes; one that is not UTF-8 is refused, never taken for
    // another name or reported missing.
    {"InputNameNotUtf8", {"bad\xFFname.json"}, {{"bad\xFFname.json", Fixture("data.json")}}, "", 1,
     "Error: Error - The name is not UTF-8:\nbad\\xFFname.json\n", false, "", ""},
    {"OutputNameNotUtf8", {"data.json", "caf\xC3\xA9\xFE.csv"}, data, "", 1,
     "Error: Error - The name is not UTF-8:\ncaf\xC3\xA9\\xFE.csv\n", false, "", ""},

    // Output names.
    {"DefaultName", {"data.json"}, data, "", 0, "", false, "data.csv", dataCsv},
    {"FirstNumberedName", {"data.json"}, With(data, {{"data.csv", "old"}}), "", 0, "", false,
     "data(1).csv", dataCsv},
    {"SecondNumberedName", {"data.json"}, With(data, {{"data.csv", "old"}, {"data(1).csv", "old"}}), "",
     0, "", false, "data(2).csv", dataCsv},
    {"OverwriteReplaces", {"-o", "data.json"}, With(data, {{"data.csv", "old"}}), "", 0, "", false,
     "data.csv", dataCsv},
    {"LongOverwriteReplaces", {"--overwrite", "data.json"}, With(data, {{"data.csv", "old"}}), "", 0, "",
     false, "data.csv", dataCsv},
    {"OutputWithoutExtension", {"data.json", "out"}, data, "", 0, "", false, "out.csv", dataCsv},
    {"OutputKeepsItsExtension", {"data.json", "out.txt"}, data, "", 0, "", false, "out.txt", dataCsv},
    {"EmptyOutputParameter", {"data.json", ""}, data, "", 0, "", false, "data.csv", dataCsv},
    {"InputWithoutExtension", {"data"}, {{"data", Fixture("data.json")}}, "", 0, "", false, "data.csv",
     dataCsv},
    {"InputWithSeveralDots", {"a.b.json"}, {{"a.b.json", Fixture("data.json")}}, "", 0, "", false,
     "a.b.csv", dataCsv},
    {"ExistingOutputNumberedInOtherFolder", {"data.json", "res/x"},
     With(data, {{"res/", ""}, {"res/x.csv", "old"}}), "", 0, "", false, "res/x(1).csv", dataCsv},

    // Relative and dotted paths resolve against the working folder.
    {"RelativePaths", {"../data.json", "../res/x"}, With(data, {{"sub/", ""}, {"res/", ""}}), "sub", 0,
     "", false, "res/x.csv", dataCsv},
    {"RelativeInputDefaultOutput", {"../data.json"}, With(data, {{"sub/", ""}}), "sub", 0, "", false,
     "data.csv", dataCsv},
    {"DottedOutputPath", {"data.json", "./res/../res/y"}, With(data, {{"res/", ""}}), "", 0, "", false,
     "res/y.csv", dataCsv},
    {"AbsolutePaths", {"{dir}/data.json", "{dir}/res/z.csv"}, With(data, {{"res/", ""}, {"sub/", ""}}),
     "sub", 0, "",
     false, "res/z.csv", dataCsv},
    {"OutputCurrentFolder", {"../data.json", "."}, With(data, {{"sub/", ""}}), "sub", 0, "", false,
     "sub/data.csv", dataCsv},
    {"OutputParentFolder", {"../data.json", ".."}, With(data, {{"sub/", ""}}), "sub", 0, "", false,
     "data.csv", dataCsv},
    {"OutputFolderWithSeparator", {"data.json", "res/"}, With(data, {{"res/", ""}}), "", 0, "", false,
     "res/data.csv", dataCsv},

    // Input and output the same file.
    {"CsvInputIsNumbered", {"report.csv"}, {{"report.csv", Fixture("data.json")}}, "", 0, "", false,
     "report(1).csv", dataCsv},
    {"CsvInputOverwritten", {"-o", "report.csv"}, {{"report.csv", Fixture("data.json")}}, "", 0, "",
     false, "report.csv", dataCsv},
    {"SameOutputIsNumbered", {"data.json", "data.json"}, data, "", 0, "", false, "data(1).json",
     dataCsv},
    {"SameOutputOverwritten", {"-o", "data.json", "data.json"}, data, "", 0, "", false, "data.json",
     dataCsv},

    // Header style and tag stripping.
    {"SimpleHeadersByDefault", {"mix.json"}, mix, "", 0, "", false, "mix.csv", mixCsv},
    {"PathHeaders", {"-jh", "mix.json"}, mix, "", 0, "", false, "mix.csv", mixPathCsv},
    {"SimpleWinsOverPath", {"-jh", "-sh", "mix.json"}, mix, "", 0, "", false, "mix.csv", mixCsv},
    {"SimpleWinsInAnyOrder", {"-sh", "-jh", "mix.json"}, mix, "", 0, "", false, "mix.csv", mixCsv},
    {"StripTags", {"-st", "mix.json"}, mix, "", 0, "", false, "mix.csv", mixStrippedCsv},
    {"PathHeadersStripTags", {"--jh", "--striptags", "mix.json"}, mix, "", 0, "", false, "mix.csv",
     mixPathStrippedCsv},
    {"PathHeadersOverwrite", {"-jh", "-o", "mix.json"}, With(mix, {{"mix.csv", "old"}}), "", 0, "",
     false, "mix.csv", mixPathCsv},

    // Conversion failures: reported, exit code 2, nothing left behind.
    {"FolderAsInput", {"folder"}, {{"folder/", ""}}, "", 2,
     "Error: Error - File not found:\n{dir}/folder\n"
     "Error: Failed to load JSON file:\n{dir}/folder\n",
     false, "", ""},
    {"NotJson", {"broken.json"}, {{"broken.json", Fixture("broken.json")}}, "", 2,
     "Error: ERROR: the JSON document is not well-formed\n"
     "Error: Error Reading JSON File:\n{dir}/broken.json\n"
     "Error: Failed to load JSON file:\n{dir}/broken.json\n",
     true, "", ""},
    {"NothingToConvert", {"empty.json"}, {{"empty.json", Fixture("empty.json")}}, "", 0,
     "Error: No JSON contents to save:\n{dir}/empty.json\n", false, "", ""},
    {"SaveFails", {"data.json", "taken.csv"}, With(data, {{"taken.csv/", ""}}), "", 2,
     "Error: Error saving CSV file:\n{dir}/taken.csv\n", true, "", ""},
    {"SaveFailsWithOverwrite", {"-o", "data.json", "taken.csv"}, With(data, {{"taken.csv/", ""}}), "",
     2, "Error: Error saving CSV file:\n{dir}/taken.csv\n", true, "", ""},
};

std::string Substituted(std::string text, const fs::path& dir)
{
    const std::string marker = "{dir}";
    // The search resumes where the path was just put in, so several markers in one text are
    // replaced, but the path itself must not contain the marker. With /tmp/a as the folder,
    // "{dir}/missing.json" becomes "/tmp/a/missing.json".
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.replace(at, marker.size(), dir.string());
    return text;
}

// Every file and folder below `dir`, folders with a trailing "/".
std::set<std::string> Listing(const fs::path& dir)
{
    // A set, because a directory walk returns its entries in no fixed order.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        std::string name = entry.path().lexically_relative(dir).string();
        // The trailing "/" is the convention of Files, so the result compares directly with the
        // names a case lists. A folder that holds a case's file is found by the walk too, and
        // therefore needs an entry of its own, as "res/" has beside "res/x.csv".
        names.insert(entry.is_directory() ? name + "/" : name);
    }
    return names;
}

// Builds the starting state in the order listed. For a folder the second half of the pair is
// ignored, and parent folders are made as needed.
void Prepare(const TempFolder& folder, const Files& files)
{
    for (const auto& [name, bytes] : files) {
        if (name.ends_with('/'))
            fs::create_directories(folder.Path() / name);
        else
            folder.Write(name, bytes);
    }
}

class ConsoleRun : public testing::TestWithParam<ConsoleCase> {};

// Runs the program once for a row and then compares the exit code, both output streams and the
// folder's contents. The checks are expectations rather than assertions, so a failing case reports
// all its differences together.
TEST_P(ConsoleRun, BehavesAsListed)
{
    const ConsoleCase& c = GetParam();
    TempFolder folder;
    Prepare(folder, c.files);
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(Substituted(arg, folder.Path()));

    // The arguments and the working folder are the real paths by now; the program never sees the
    // "{dir}" marker.
    const ChildRun run = RunChild(TABULOXCMD_PATH, args, folder.Path() / c.workingFolder);

    EXPECT_EQ(run.exitCode, c.exitCode);
    const std::string errors = run.errors;
    const std::string expected = Substituted(c.errors, folder.Path());
    if (c.errorsEndOnly) {
        EXPECT_TRUE(errors.ends_with(expected)) << errors;
    } else {
        EXPECT_EQ(errors, expected);
    }
    // Two line feeds close every run that got as far as converting.
    const bool converted = c.exitCode == 2 || (c.exitCode == 0 && !c.errors.starts_with(usage));
    // Exit code 2 is given only after converting began and 1 only before it, so just 0 needs the
    // look at the error text. NothingToConvert ends with 0 and a message that is not the usage
    // text, so it counts as converted and must print the two line feeds; HelpSwitch also ends with
    // 0 but starts with the usage text, so it must print nothing.
    EXPECT_EQ(run.output, converted ? "\n\n" : "");

    // The names expected afterwards are those prepared plus the output. When the output replaces a
    // prepared file, the set already holds its name and does not grow.
    std::set<std::string> names;
    for (const auto& [name, bytes] : c.files)
        names.insert(name);
    if (!c.output.empty()) {
        names.insert(c.output);
        EXPECT_EQ(folder.Read(c.output), c.bytes);
    }
    EXPECT_EQ(Listing(folder.Path()), names) << "no other file may appear or vanish";
    for (const auto& [name, bytes] : c.files) {
        // A replaced file was compared with its new bytes above, and a folder has no bytes to
        // compare.
        if (name == c.output || name.ends_with('/'))
            continue;
        EXPECT_EQ(folder.Read(name), bytes) << name << " must stay as it was";
    }
}

// The last argument puts the row's name in place of a running number, so a single case can be
// picked as Table/ConsoleRun.BehavesAsListed/StripTags.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleRun, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<ConsoleCase>& info) { return info.param.name; });

timespec ModificationTime(const fs::path& file)
{
    // The word struct is needed because a function of the same name hides the type. The value
    // starts zeroed, so a file that cannot be examined shows up as a time no test accepts.
    struct stat status {};
    stat(file.c_str(), &status);
    return status.st_mtim;
}

// Sets a whole second with no fraction, so that a copied time can be compared exactly.
void SetModificationTime(const fs::path& file, time_t seconds)
{
    // The first entry is the access time and the second the modification time; both get the same
    // value.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
}

TEST(ConsoleDateTime, OutputTakesTheInputsModificationTime)
{
    const time_t past = 981173106;  // 2001-02-03 04:05:06 UTC
    TempFolder folder;
    // The output exists beforehand, so the time has to end up on a file that replaces another one,
    // not just on a new one.
    Prepare(folder, With(mix, {{"mix.csv", "old"}}));
    SetModificationTime(folder.Path() / "mix.json", past);

    // With path headers and overwrite, in both spellings of the switch.
    for (const char* keep : {"-dt", "--datetime"}) {
        const ChildRun run =
            RunChild(TABULOXCMD_PATH, {keep, "-jh", "-o", "mix.json"}, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(folder.Read("mix.csv"), mixPathCsv);
        const timespec written = ModificationTime(folder.Path() / "mix.csv");
        EXPECT_EQ(written.tv_sec, past) << keep;
        // The input's time has no fraction, so a remainder here would mean that only the seconds
        // were carried over.
        EXPECT_EQ(written.tv_nsec, 0) << keep;
        // Moves the output an hour away from the expected time, so that the second spelling cannot
        // pass on the time left by the first.
        SetModificationTime(folder.Path() / "mix.csv", past + 3600);
    }
    EXPECT_EQ(ModificationTime(folder.Path() / "mix.json").tv_sec, past) << "the input is not touched";
}

// Input and output are one file here, so its old time can survive only if it is known before the
// new contents take its place.
TEST(ConsoleDateTime, InputReplacedByItsOwnConversionKeepsItsTime)
{
    const time_t past = 981173106;
    TempFolder folder;
    Prepare(folder, {{"report.csv", Fixture("data.json")}});
    SetModificationTime(folder.Path() / "report.csv", past);

    const ChildRun run = RunChild(TABULOXCMD_PATH, {"-o", "-dt", "report.csv"}, folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(folder.Read("report.csv"), dataCsv);
    EXPECT_EQ(ModificationTime(folder.Path() / "report.csv").tv_sec, past);
}

TEST(ConsoleDateTime, WithoutTheSwitchTheOutputIsNew)
{
    const time_t past = 981173106;
    TempFolder folder;
    Prepare(folder, mix);
    SetModificationTime(folder.Path() / "mix.json", past);

    const ChildRun run = RunChild(TABULOXCMD_PATH, {"-st", "mix.json"}, folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(folder.Read("mix.csv"), mixStrippedCsv);
    // The expected time is "now", which cannot be compared exactly. More than a day past the
    // input's time in 2001 is enough to show that it was not copied.
    EXPECT_GT(ModificationTime(folder.Path() / "mix.csv").tv_sec, past + 86400);
}

TEST(ConsoleNumberedNames, RefusedWhenEveryNumberIsTaken)
{
    TempFolder folder;
    Prepare(folder, With(data, {{"data.csv", "old"}}));
    // Fills data(1).csv to data(9999).csv with empty files; each stream closes at once. The bound
    // has to match the highest number the program tries, or it would find a free name and convert.
    for (int n = 1; n <= 9999; ++n)
        std::ofstream(folder.Path() / ("data(" + std::to_string(n) + ").csv"));
    const std::set<std::string> before = Listing(folder.Path());

    const ChildRun run = RunChild(TABULOXCMD_PATH, {"data.json"}, folder.Path());

    EXPECT_EQ(run.exitCode, 1);
    // The message shows the name first wanted, data.csv, and not the last numbered one tried.
    EXPECT_EQ(run.errors,
              Substituted("Error: ***Output filename already exists.\n{dir}/data.csv\n", folder.Path()));
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Listing(folder.Path()), before);
    // The listing compares names alone, so the contents of the file in the way are checked
    // separately.
    EXPECT_EQ(folder.Read("data.csv"), "old");
}

// Without the overwrite switch nothing is ever replaced, also when the
// name is taken while converting: by another program writing that file, or
// by a second conversion onto the same name. The result then goes to the
// next free numbered name, and the modification time kept goes there too.
// The first conversion is stopped once its output is open, while the other
// writer runs.
TEST(ConsoleNumberedNames, NameTakenWhileConvertingIsKept)
{
    // About 6 MB of JSON, at some 63 bytes for a record, so that the conversion is still busy when
    // the callback below finds its output open.
    std::string big = "[";
    for (int i = 0; i < 100000; ++i)
        big += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"text\":\"" + std::string(40, 'x') + "\"}";
    big += "]";
    const time_t past = 981173106;
    for (const bool takenBefore : {false, true}) {
        for (const bool secondConversion : {false, true}) {
            SCOPED_TRACE(std::string(takenBefore ? "out.csv there before, " : "") +
                         (secondConversion ? "a second conversion" : "another program"));
            TempFolder folder;
            Prepare(folder, With(data, {{"big.json", big}, {"out/", ""}}));
            SetModificationTime(folder.Path() / "big.json", past);
            if (takenBefore)
                folder.Write("out/out.csv", "old");
            // The first name is the one free at the start, which the other writer will take; the
            // second is where the stopped conversion must then put its result. With out.csv there
            // before, these are out(1).csv and out(2).csv, otherwise out.csv and out(1).csv.
            const std::string settled = takenBefore ? "out/out(1).csv" : "out/out.csv";
            const std::string next = takenBefore ? "out/out(2).csv" : "out/out(1).csv";
            ChildLimits limits;
            limits.whileRunning = [&](int pid) {
                // A failed assertion leaves this callback only, and does so before the stop
                // signal, so the child is not left suspended.
                ASSERT_TRUE(WaitForOpenFile(pid, folder.Path() / "out"));
                kill(pid, SIGSTOP);
                if (secondConversion) {
                    // Asks for the same out/out.csv without the overwrite switch, so it picks the
                    // settled name by the program's own numbering. The limits are not passed on,
                    // which keeps this callback from running for the second child too.
                    const ChildRun second = RunChild(TABULOXCMD_PATH, {"data.json", "out/out.csv"}, folder.Path());
                    EXPECT_EQ(second.exitCode, 0) << second.errors;
                } else {
                    folder.Write(settled, "other");
                }
                // The stopped child cannot end until this signal arrives. That is why the check on
                // the second run above is an expectation: an assertion would return early and
                // leave the first run waiting.
                kill(pid, SIGCONT);
            };

            const ChildRun run = RunChild(TABULOXCMD_PATH, {"-dt", "big.json", "out/out.csv"}, folder.Path(), limits);

            EXPECT_EQ(run.exitCode, 0);
            // Moving on to another name is not reported as an error.
            EXPECT_EQ(run.errors, "");
            EXPECT_EQ(folder.Read(settled), secondConversion ? dataCsv : "other");
            const std::string result = folder.Read(next);
            // Checks the header and the start of the first row, and shows just the first 40 bytes
            // on failure instead of megabytes.
            EXPECT_TRUE(result.starts_with(bom + "\"root\",\"id\",\"text\"\n1,0,\"xx")) << result.substr(0, 40);
            EXPECT_EQ(ModificationTime(folder.Path() / next).tv_sec, past);
            if (takenBefore) {
                EXPECT_EQ(folder.Read("out/out.csv"), "old");
            }
            // The old file if there was one, the other writer's file and the result: a leftover
            // temporary file would raise the count.
            EXPECT_EQ(Listing(folder.Path() / "out").size(), takenBefore ? 3u : 2u);
        }
    }
}

TEST(ConsoleLog, ErrorsCarryATimeStampAndTheSeverity)
{
    TempFolder folder;
    const ChildRun run = RunChild(TABULOXCMD_PATH, {"missing.json"}, folder.Path());
    // "HH:MM:SS: Error: " before the first line of the message only.
    const std::string& printed = run.printedErrors;
    // Eight characters of time and nine of ": Error: " make 17. This one is an assertion because
    // taking a piece from beyond the end of a shorter text would throw.
    ASSERT_GE(printed.size(), 17u);
    EXPECT_EQ(printed.substr(8, 9), ": Error: ") << printed;
    // The stripped text lacks "HH:MM:SS: ", which is 10 characters. A difference of exactly one
    // stamp shows that the message's second line, the path, carries none.
    EXPECT_EQ(run.errors.size(), printed.size() - 10);
}

// File names are bytes, taken as UTF-8 whatever the locale: with no locale
// at all (cron, containers: env -i) or the C locale, non-ASCII names are
// found, written where they are asked for, and shown as they are.
TEST(ConsoleLocale, NonAsciiNamesUnderAnyLocale)
{
    // LC_ALL overrides LC_CTYPE, which overrides LANG, so the second and fourth entries run under
    // the plain C or POSIX character type although LANG names a UTF-8 locale. The empty list
    // leaves no variables at all.
    const std::vector<std::pair<std::string, std::vector<std::string>>> environments = {
        {"env -i", {}},
        {"LC_ALL=C", {"LC_ALL=C", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"}},
        {"LANG=C", {"LANG=C"}},
        {"LC_CTYPE=POSIX", {"LANG=C.UTF-8", "LC_CTYPE=POSIX"}},
    };
    for (const auto& [name, environment] : environments) {
        SCOPED_TRACE(name);
        ChildLimits limits;
        limits.environment = environment;
        // A new folder for each environment, as a CSV left by the previous round would push the
        // next one to a numbered name.
        TempFolder folder;
        Prepare(folder, {{"donn\u00e9es/r\u00e9sum\u00e9.json", Fixture("data.json")}, {"sortie \u00e9t\u00e9/", ""}});

        ChildRun run = RunChild(TABULOXCMD_PATH, {"donn\u00e9es/r\u00e9sum\u00e9.json"}, folder.Path(), limits);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(folder.Read("donn\u00e9es/r\u00e9sum\u00e9.csv"), dataCsv);

        // Covers a name with a space and an accent that still has to receive its extension. With
        // path headers the top-level array is "/" and its member "/[]/n", where simple headers
        // give "root" and "n".
        run = RunChild(TABULOXCMD_PATH, {"-jh", "donn\u00e9es/r\u00e9sum\u00e9.json", "sortie \u00e9t\u00e9/tableau \u00e0"},
                       folder.Path(), limits);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(folder.Read("sortie \u00e9t\u00e9/tableau \u00e0.csv"), bom + "\"/\",\"/[]/n\"\n1,1\n");

        run = RunChild(TABULOXCMD_PATH, {"donn\u00e9es/manqu\u00e9.json"}, folder.Path(), limits);
        EXPECT_EQ(run.exitCode, 1);
        // The accented letters must appear as they are, unlike the bytes of a name that is not
        // UTF-8, which the table above expects as \xFF.
        EXPECT_EQ(run.errors, Substituted("Error: ***Input file not found.\n{dir}/donn\u00e9es/manqu\u00e9.json\n", folder.Path()));

        // This folder was not prepared, so the refusal has to name it with its accents and the
        // added extension.
        run = RunChild(TABULOXCMD_PATH, {"donn\u00e9es/r\u00e9sum\u00e9.json", "\u00e9t\u00e9/x"}, folder.Path(), limits);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors,
                  Substituted("Error: ***Output folder is not writable.\n{dir}/\u00e9t\u00e9/x.csv\n", folder.Path()));
    }
}

}  // namespace
