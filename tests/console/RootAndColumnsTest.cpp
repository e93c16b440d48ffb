// The switches that choose what is converted, from a shell: --root (a JSON
// pointer), --columns and --list-columns, for CSV and workbooks.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildRun.h"
#include "TempFolder.h"
#include "WorkbookCheck.h"

namespace fs = std::filesystem;

namespace {

// The UTF-8 byte order mark that a CSV starts with unless --no-bom is given.
const std::string bom = "\xEF\xBB\xBF";

// An API's answer: its records, then what the page is.
const std::string api = R"({"data":[{"id":1,"name":"Ann","a,b":"x","tags":["t1","t2"]},)"
                        R"({"id":2,"name":"Bo","extra":{"k":1}},{"id":3}],)"
                        "\n"
                        R"("meta":{"page":1,"next":"p/2","a/b":{"c~d":[{"z":1},{"z":2}]}},"total":3})";

// The table of /data: root, id, name, "a,b", tags, tags_1, k. The first record has two tags and so
// takes two rows, with its own values repeated; tags holds the position from 1 and tags_1 the tag
// itself. Records without tags take one row with those fields empty.
const std::string dataRows = "1,1,\"Ann\",\"x\",1,\"t1\",\n"
                             "1,1,\"Ann\",\"x\",2,\"t2\",\n"
                             "2,2,\"Bo\",,,,1\n"
                             "3,3,,,,,\n";

// For the pointer /r/d only the first and third lines have a value: the second has no r, and in
// the fourth r is a plain number. Hence the warning counts 2 values, and the third line becomes
// root 2, as lines passed over are not numbered.
const std::string lines = "{\"r\":{\"d\":[1,2]}}\n{\"x\":1}\n{\"r\":{\"d\":[3]}}\n{\"r\":5}\n";

// Texts are compared whole, so a changed word in a message fails its case. An empty file is a
// check too: the run must then leave nothing new in the folder, and bytes is not looked at.
struct ChoiceCase {
    std::string name;
    std::vector<std::string> args;
    int exitCode;
    std::string errors;  // "{dir}" stands for the temporary folder
    std::string output;  // standard output
    std::string file;    // the file written, "" for none
    std::string bytes;
};

// GoogleTest finds this by the argument's namespace and prints the case name where it would
// otherwise dump the bytes of the struct. It has to stay in the same namespace as ChoiceCase.
void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

// The messages that follow when the pointer finds no usable value. A missing column is reported
// with a saving error instead, so those cases spell out their own text.
const std::string nothingLoaded = "Error: Error Reading JSON File:\n{dir}/api.json\n"
                                  "Error: Failed to load JSON file:\n{dir}/api.json\n";

// The strings used here must be defined above, since globals of one source file are initialized in
// order. In "/meta/a~1b/c~0d/1" the names read a/b and c~d and the index counts from 0, which
// picks {"z":2}. In Columns the third record has none of the chosen columns and gives no row,
// while Ann's two equal rows both stay; ColumnsPathHeaders keeps that record because "/" has a
// value for it. ListColumns names out.csv yet expects no file.
const std::vector<ChoiceCase> cases = {
    {"RootArray", {"--root", "/data", "api.json"}, 0, "", "\n\n", "api.csv",
     bom + "\"root\",\"id\",\"name\",\"a,b\",\"tags\",\"tags_1\",\"k\"\n" + dataRows},
    {"RootPathHeaders", {"-jh", "--root", "/data", "api.json"}, 0, "", "\n\n", "api.csv",
     bom + "\"/\",\"/[]/id\",\"/[]/name\",\"/[]/a,b\",\"/[]/tags\",\"/[]/tags[]\",\"/[]/extra/k\"\n" + dataRows},
    {"RootEscapesAndIndex", {"--root", "/meta/a~1b/c~0d/1", "api.json", "z.csv"}, 0, "", "\n\n", "z.csv",
     bom + "\"z\"\n2\n"},
    {"RootWholeDocument", {"--root", "", "--columns", "page,total", "api.json"}, 0, "", "\n\n", "api.csv",
     bom + "\"page\",\"total\"\n1,3\n1,3\n1,3\n1,3\n1,3\n1,3\n"},
    {"Columns", {"--root", "/data", "--columns", R"(name,"a,b",k)", "api.json"}, 0, "", "\n\n", "api.csv",
     bom + "\"name\",\"a,b\",\"k\"\n\"Ann\",\"x\",\n\"Ann\",\"x\",\n\"Bo\",,1\n"},
    {"ColumnsPathHeaders", {"-jh", "--root", "/data", "--columns", "/[]/extra/k,/", "api.json"}, 0, "", "\n\n",
     "api.csv", bom + "\"/[]/extra/k\",\"/\"\n,1\n,1\n1,2\n,3\n"},
    {"ColumnsWithADialect", {"--root", "/data", "--columns", "id,name", "--delimiter", ";", "--no-bom", "api.json"},
     0, "", "\n\n", "api.csv", "\"id\";\"name\"\n1;\"Ann\"\n1;\"Ann\"\n2;\"Bo\"\n3;\n"},
    {"ListColumns", {"--root", "/data", "--list-columns", "api.json", "out.csv"}, 0, "",
     "root\nid\nname\na,b\ntags\ntags_1\nk\n", "", ""},
    {"ListChosenColumns", {"--list-columns", "-jh", "--root", "/meta", "--columns", "a/b/c~d[]/z,page", "api.json"},
     0, "", "a/b/c~d[]/z\npage\n", "", ""},
    {"JsonLinesPassedOver", {"--root", "/r/d", "lines.json"}, 0,
     "Warning: Warning - 2 JSON Lines values with nothing at the JSON pointer \"/r/d\" passed over:\n"
     "{dir}/lines.json\n",
     "\n\n", "lines.csv", bom + "\"root\",\"\",\"_1\"\n1,1,1\n1,2,2\n2,1,3\n"},

    // Refused before anything is read.
    {"PointerWithoutSlash", {"--root", "data", "api.json"}, 1,
     "Error: ***Invalid JSON pointer, write it as /name/0/name with ~0 for ~ and ~1 for /:\ndata\n", "", "", ""},
    {"PointerBadEscape", {"--root", "/a~2", "api.json"}, 1,
     "Error: ***Invalid JSON pointer, write it as /name/0/name with ~0 for ~ and ~1 for /:\n/a~2\n", "", "", ""},
    {"PointerBeforeTheInputIsLookedFor", {"--root", "x", "missing.json"}, 1,
     "Error: ***Invalid JSON pointer, write it as /name/0/name with ~0 for ~ and ~1 for /:\nx\n", "", "", ""},
    {"ColumnsNotACsvLine", {"--columns", "\"id", "api.json"}, 1,
     "Error: ***Invalid list of columns, write it as one CSV line (id,\"a,b\",name):\n\"id\n", "", "", ""},

    // Conversions that fail: exit code 2, nothing written.
    {"PointerMatchesNothing", {"--root", "/date", "api.json"}, 2,
     "Error: Error - The JSON pointer \"/date\" names nothing in the document:\n{dir}/api.json\n" + nothingLoaded,
     "\n\n", "", ""},
    {"PointerPastAnArray", {"--root", "/data/3", "api.json"}, 2,
     "Error: Error - The JSON pointer \"/data/3\" names nothing in the document:\n{dir}/api.json\n" +
         nothingLoaded,
     "\n\n", "", ""},
    {"PointerAtAPlainValue", {"--root", "/meta/page", "api.json"}, 2,
     "Error: Error - The JSON pointer \"/meta/page\" names a plain value, not an object or an array:\n"
     "{dir}/api.json\n" +
         nothingLoaded,
     "\n\n", "", ""},
    {"ColumnMissing", {"--root", "/data", "--columns", "id,nme", "api.json"}, 2,
     "Error: Error - No column named \"nme\" in the table (the closest: \"name\", \"id\", \"a,b\"):\n"
     "{dir}/api.json\nError: Error saving CSV file:\n{dir}/api.csv\n",
     "\n\n", "", ""},
    {"ColumnMissingInAWorkbook", {"--xlsx", "--root", "/data", "--columns", "tag", "api.json"}, 2,
     "Error: Error - No column named \"tag\" in the table (the closest: \"tags\", \"id\", \"name\"):\n"
     "{dir}/api.json\nError: Error saving CSV file:\n{dir}/api.xlsx\n",
     "\n\n", "", ""},
    {"ColumnMissingWhenListed", {"--list-columns", "--columns", "nope", "api.json"}, 2,
     "Error: Error - No column named \"nope\" in the table (the closest: \"name\", \"page\", \"next\"):\n"
     "{dir}/api.json\nError: Error saving CSV file:\nstandard output\n",
     "", "", ""},
};

// Replaces every mark, as some messages name the folder more than once. The search resumes where
// the path was put in, so the path itself must not contain "{dir}".
std::string Substituted(std::string text, const fs::path& dir)
{
    for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at))
        text.replace(at, 5, dir.string());
    return text;
}

// A set, because a directory is walked in no particular order. Subfolders are listed by name but
// not entered.
std::set<std::string> Listing(const fs::path& dir)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

class ChoiceRun : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceRun, BehavesAsListed)
{
    const ChoiceCase& c = GetParam();
    // Each case has its own folder, so no file of an earlier case can show up in the listing.
    const TempFolder folder;
    folder.Write("api.json", api);
    folder.Write("lines.json", lines);
    const ChildRun run = RunChild(TABULOXCMD_PATH, c.args, folder.Path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.errors, Substituted(c.errors, folder.Path()));
    EXPECT_EQ(run.output, c.output);
    // Starts from the two inputs, which must still be there afterwards, and adds the one file the
    // case expects. A leftover partial file would fail the comparison.
    std::set<std::string> names{"api.json", "lines.json"};
    if (!c.file.empty()) {
        names.insert(c.file);
        EXPECT_EQ(folder.Read(c.file), c.bytes);
    }
    EXPECT_EQ(Listing(folder.Path()), names) << "no other file may appear";
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Switches, ChoiceRun, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// The names listed are those of the header the conversion writes.
TEST(ListColumns, AreTheHeaderOfTheConversion)
{
    const TempFolder folder;
    folder.Write("api.json", api);
    for (const char* headers : {"-sh", "-jh"}) {
        // The empty pointer is the whole document. With both header styles this makes six rounds,
        // all writing the same api.csv, which exists from the second round on; -o is passed for
        // each conversion.
        for (const std::string root : {"", "/data", "/meta"}) {
            const ChildRun listed = RunChild(TABULOXCMD_PATH, {headers, "--list-columns", "--root", root, "api.json"},
                                             folder.Path());
            ASSERT_EQ(listed.exitCode, 0) << listed.printedErrors;
            ASSERT_EQ(RunChild(TABULOXCMD_PATH, {headers, "-o", "--root", root, "api.json"}, folder.Path()).exitCode,
                      0);
            const std::string csv = folder.Read("api.csv");
            std::string header;
            // Turns "root\nid\n" into "root","id" with the quotes a CSV header has. Each listed
            // name must end in a newline, since the next one is looked for just after it. Quotes
            // inside a name are not doubled; the names in this document have none.
            for (size_t at = 0, end; at < listed.output.size(); at = end + 1) {
                end = listed.output.find('\n', at);
                header += (header.empty() ? "\"" : ",\"") + listed.output.substr(at, end - at) + "\"";
            }
            // The extra character is the newline after the header. Without it, a CSV with further
            // columns after the listed ones would pass as well.
            EXPECT_EQ(csv.substr(0, bom.size() + header.size() + 1), bom + header + "\n") << headers << root;
        }
    }
}

// A workbook of the chosen value and columns says what the CSV of the same
// switches says.
TEST(RootAndColumns, ApplyToWorkbooks)
{
    const TempFolder folder;
    folder.Write("api.json", api);
    // The first choice spells out its type because the loop cannot deduce one from bare braces.
    // The column lists are not in table order, so the order of the columns is compared too.
    for (const std::vector<std::string>& choice :
         {std::vector<std::string>{"--root", "/data"}, {"--root", "/data", "--columns", "k,name,tags_1"},
          {"--columns", "next,page"}}) {
        std::vector<std::string> csvArgs = choice;
        csvArgs.insert(csvArgs.end(), {"-o", "api.json"});
        std::vector<std::string> xlsxArgs = choice;
        xlsxArgs.insert(xlsxArgs.end(), {"-o", "--xlsx", "api.json"});
        // Stops the test on failure, as the workbook is checked against this CSV. Both runs get
        // the same switches apart from --xlsx.
        ASSERT_EQ(RunChild(TABULOXCMD_PATH, csvArgs, folder.Path()).exitCode, 0);
        const ChildRun xlsx = RunChild(TABULOXCMD_PATH, xlsxArgs, folder.Path());
        EXPECT_EQ(xlsx.exitCode, 0) << xlsx.printedErrors;
        // The last argument of the choice, such as "next,page", tells which round failed.
        EXPECT_EQ(CheckWorkbook(folder.Path() / "api.csv", folder.Path() / "api.xlsx", "api"), "ok") << choice.back();
    }
}

}  // namespace
