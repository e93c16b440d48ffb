// End-to-end runs of the built Tabuloxcmd beyond its first switches: "-"
// for standard input and output, devices and FIFOs as outputs, compressed
// inputs (whole, in several members, cut short, damaged), the CSV dialects
// and --version. Each case checks the exit code, standard error, standard
// output and the files left, byte for byte.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ChildRun.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(fs::path(CONSOLE_FIXTURES) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first `size` bytes; negative: all but the last -size.
std::string Cut(const std::string& bytes, long size) {
    return bytes.substr(0, size_t(size >= 0 ? size : long(bytes.size()) + size));
}

std::string Flipped(std::string bytes, size_t at) {
    bytes[at] = char(bytes[at] ^ 0x55);
    return bytes;
}

const std::string bom = "\xEF\xBB\xBF";

// cells.json: two records whose text cells hold every delimiter, a quote, a
// line feed, a tab and formula starts; numbers -5 and 2.5.
const std::string cellsCsv = bom +
                             "\"root\",\"id\",\"text\",\"note\",\"f\",\"n\",\"p\",\"at\",\"neg\"\n"
                             "1,1,\"a,b;c|d\te\",\"line1\nline2\",\"=SUM(A1)\",-5,\"+1\",\"@x\",\"-x\"\n"
                             "2,2,\"say \"\"hi\"\"\",\"\",\"plain\",2.5,\"x\",\"\tlead\",\"\r\"\n";
const std::string cellsSemicolon = bom +
                                   "\"root\";\"id\";\"text\";\"note\";\"f\";\"n\";\"p\";\"at\";\"neg\"\n"
                                   "1;1;\"a,b;c|d\te\";\"line1\nline2\";\"=SUM(A1)\";-5;\"+1\";\"@x\";\"-x\"\n"
                                   "2;2;\"say \"\"hi\"\"\";\"\";\"plain\";2.5;\"x\";\"\tlead\";\"\r\"\n";
const std::string cellsTab = bom +
                             "\"root\"\t\"id\"\t\"text\"\t\"note\"\t\"f\"\t\"n\"\t\"p\"\t\"at\"\t"
                             "\"neg\"\n"
                             "1\t1\t\"a,b;c|d\te\"\t\"line1\nline2\"\t\"=SUM(A1)\"\t-5\t\"+"
                             "1\"\t\"@x\"\t\"-x\"\n"
                             "2\t2\t\"say "
                             "\"\"hi\"\"\"\t\"\"\t\"plain\"\t2.5\t\"x\"\t\"\tlead\"\t\"\r\"\n";
const std::string cellsPipe = bom +
                              "\"root\"|\"id\"|\"text\"|\"note\"|\"f\"|\"n\"|\"p\"|\"at\"|\"neg\"\n"
                              "1|1|\"a,b;c|d\te\"|\"line1\nline2\"|\"=SUM(A1)\"|-5|\"+1\"|\"@x\"|\"-x\"\n"
                              "2|2|\"say \"\"hi\"\"\"|\"\"|\"plain\"|2.5|\"x\"|\"\tlead\"|\"\r\"\n";
// Record ends CR LF; the line feed inside "line1\nline2" stays as it is.
const std::string cellsCrlf = bom +
                              "\"root\",\"id\",\"text\",\"note\",\"f\",\"n\",\"p\",\"at\",\"neg\"\r\n"
                              "1,1,\"a,b;c|d\te\",\"line1\nline2\",\"=SUM(A1)\",-5,\"+1\",\"@x\",\"-"
                              "x\"\r\n"
                              "2,2,\"say \"\"hi\"\"\",\"\",\"plain\",2.5,\"x\",\"\tlead\",\"\r\"\r\n";
const std::string cellsNoBom = cellsCsv.substr(3);
// Text cells starting = + - @ tab or CR get a '; the number -5 does not.
const std::string cellsSafe = bom +
                              "\"root\",\"id\",\"text\",\"note\",\"f\",\"n\",\"p\",\"at\",\"neg\"\n"
                              "1,1,\"a,b;c|d\te\",\"line1\nline2\",\"'=SUM(A1)\",-5,\"'+1\",\"'@x\",\"'-"
                              "x\"\n"
                              "2,2,\"say \"\"hi\"\"\",\"\",\"plain\",2.5,\"x\",\"'\tlead\",\"'\r\"\n";
const std::string cellsAll =
    "\"root\";\"id\";\"text\";\"note\";\"f\";\"n\";\"p\";\"at\";\"neg\"\r\n"
    "1;1;\"a,b;c|d\te\";\"line1\nline2\";\"'=SUM(A1)\";-5;\"'+1\";\"'@x\";\"'-"
    "x\"\r\n"
    "2;2;\"say \"\"hi\"\"\";\"\";\"plain\";2.5;\"x\";\"'\tlead\";\"'\r\"\r\n";

const std::string logo = "Tabulox version 1.7, command line app\n\xC2\xA9 2026 Kestrava Software\n";
const std::string converted = "\n\n";  // what a run that wrote a file prints

std::string Damaged(const std::string& name) {
    return "Error: Error - Compressed input is damaged or cut short:\n" + name +
           "\nError: Failed to load JSON file:\n" + name + "\n";
}

using Files = std::vector<std::pair<std::string, std::string>>;

struct StreamCase {
    std::string name;
    std::vector<std::string> args;  // "{dir}" stands for the temporary folder
    Files files;                    // made before the run
    std::string piped;              // a file piped into standard input, "" for none
    int exitCode;
    std::string errors;  // standard error, time stamps stripped
    std::string output;  // standard output
    std::string file;    // the file written, "" for none
    std::string bytes;   // its content
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

const Files cells = {{"cells.json", Fixture("cells.json")}};
const std::string gz = Fixture("cells.json.gz");
const std::string zst = Fixture("cells.json.zst");

const std::vector<StreamCase> streamCases = {
    // Standard input and output.
    {"PipeInPipeOut", {"-", "-"}, cells, "cells.json", 0, "", cellsCsv, "", ""},
    {"PipeInWritesToStandardOutput", {"-"}, cells, "cells.json", 0, "", cellsCsv, "", ""},
    {"PipeInFileOut", {"-", "out"}, cells, "cells.json", 0, "", converted, "out.csv", cellsCsv},
    {"PipeInFolderOut", {"-", "."}, cells, "cells.json", 0, "", converted, "stdin.csv", cellsCsv},
    {"FileInPipeOut", {"cells.json", "-"}, cells, "", 0, "", cellsCsv, "", ""},
    {"PipeInOverwritesNothing",
     {"-", "cells.csv"},
     {{"cells.json", Fixture("cells.json")}, {"cells.csv", "old"}},
     "cells.json",
     0,
     "",
     converted,
     "cells(1).csv",
     cellsCsv},
    {"PipeInNothingToConvert",
     {"-"},
     {{"empty.json", Fixture("empty.json")}},
     "empty.json",
     0,
     "Error: No JSON contents to save:\nstandard input\n",
     "",
     "",
     ""},
    // -dt has no time to keep from a pipe or on standard output: said so.
    {"KeepTimeWithPipeOutIsSaidToDoNothing", {"-dt", "cells.json", "-"}, cells, "", 0,
     "Warning: Warning - No 'last modified' time kept (-dt): it needs an input file and an output file:\n"
     "standard output\n",
     cellsCsv, "", ""},
    {"KeepTimeWithPipeInIsSaidToDoNothing", {"-dt", "-", "out"}, cells, "cells.json", 0,
     "Warning: Warning - No 'last modified' time kept (-dt): it needs an input file and an output file:\n"
     "standard input\n",
     converted, "out.csv", cellsCsv},
    {"PipeInNotJson",
     {"-"},
     {{"broken.json", Fixture("broken.json")}},
     "broken.json",
     2,
     "Error: Cannot find a start object/array character\n"
     "Error: ERROR: the JSON document is not well-formed\n"
     "Error: Error Reading JSON File:\nstandard input\n"
     "Error: Failed to load JSON file:\nstandard input\n",
     "",
     "",
     ""},

    // Existing files that are not regular files are written as they are.
    {"DevStdoutIsStandardOutput", {"cells.json", "/dev/stdout"}, cells, "", 0, "", cellsCsv, "", ""},
    {"DevNullTakesIt", {"-o", "cells.json", "/dev/null"}, cells, "", 0, "", converted, "", ""},

    // Compressed input, told by its first bytes; the name loses .gz or .zst.
    {"Gzip", {"cells.json.gz"}, {{"cells.json.gz", gz}}, "", 0, "", converted, "cells.csv", cellsCsv},
    {"Zstd", {"cells.json.zst"}, {{"cells.json.zst", zst}}, "", 0, "", converted, "cells.csv", cellsCsv},
    {"GzipInSeveralMembers",
     {"members.json.gz"},
     {{"members.json.gz", Fixture("members.json.gz")}},
     "",
     0,
     "",
     converted,
     "members.csv",
     cellsCsv},
    {"GzipFromAPipe", {"-"}, {{"cells.json.gz", gz}}, "cells.json.gz", 0, "", cellsCsv, "", ""},
    {"ZstdFromAPipe", {"--delimiter=tab", "-"}, {{"c.zst", zst}}, "c.zst", 0, "", cellsTab, "", ""},
    {"PlainFileNamedGz",
     {"plain.json.gz"},
     {{"plain.json.gz", Fixture("cells.json")}},
     "",
     0,
     "",
     converted,
     "plain.csv",
     cellsCsv},
    {"CompressedNamedJson", {"c.json"}, {{"c.json", zst}}, "", 0, "", converted, "c.csv", cellsCsv},
    {"GzipCutInTheMiddle",
     {"cut.json.gz"},
     {{"cut.json.gz", Cut(gz, 80)}},
     "",
     2,
     Damaged("{dir}/cut.json.gz"),
     converted,
     "",
     ""},
    {"GzipWithoutItsTrailer",
     {"cut.json.gz"},
     {{"cut.json.gz", Cut(gz, -4)}},
     "",
     2,
     Damaged("{dir}/cut.json.gz"),
     converted,
     "",
     ""},
    {"GzipDamaged",
     {"bad.json.gz"},
     {{"bad.json.gz", Flipped(gz, 60)}},
     "",
     2,
     Damaged("{dir}/bad.json.gz"),
     converted,
     "",
     ""},
    {"GzipChecksumWrong",
     {"bad.json.gz"},
     {{"bad.json.gz", Flipped(gz, gz.size() - 6)}},
     "",
     2,
     Damaged("{dir}/bad.json.gz"),
     converted,
     "",
     ""},
    {"GzipMagicOnly",
     {"bad.json.gz"},
     {{"bad.json.gz", "\x1f\x8b"}},
     "",
     2,
     Damaged("{dir}/bad.json.gz"),
     converted,
     "",
     ""},
    {"ZstdCut",
     {"cut.json.zst"},
     {{"cut.json.zst", Cut(zst, 90)}},
     "",
     2,
     Damaged("{dir}/cut.json.zst"),
     converted,
     "",
     ""},
    {"ZstdDamaged",
     {"bad.json.zst"},
     {{"bad.json.zst", Flipped(zst, 70)}},
     "",
     2,
     Damaged("{dir}/bad.json.zst"),
     converted,
     "",
     ""},
    {"GzipCutFromAPipe", {"-", "-"}, {{"cut.gz", Cut(gz, 100)}}, "cut.gz", 2, Damaged("standard input"), "", "", ""},
    {"ZstdCutFromAPipeToAFile",
     {"-", "out.csv"},
     {{"cut.zst", Cut(zst, -1)}},
     "cut.zst",
     2,
     Damaged("standard input"),
     converted,
     "",
     ""},

    // Dialects.
    {"CommaIsTheDefault", {"--delimiter=,", "cells.json"}, cells, "", 0, "", converted, "cells.csv", cellsCsv},
    {"Semicolon", {"--delimiter=;", "cells.json"}, cells, "", 0, "", converted, "cells.csv", cellsSemicolon},
    {"Tab", {"--delimiter", "tab", "cells.json"}, cells, "", 0, "", converted, "cells.csv", cellsTab},
    {"Pipe", {"--delimiter=|", "cells.json"}, cells, "", 0, "", converted, "cells.csv", cellsPipe},
    {"Crlf", {"--crlf", "cells.json"}, cells, "", 0, "", converted, "cells.csv", cellsCrlf},
    {"NoBom", {"--no-bom", "cells.json"}, cells, "", 0, "", converted, "cells.csv", cellsNoBom},
    {"SafeCells", {"--safe-cells", "cells.json"}, cells, "", 0, "", converted, "cells.csv", cellsSafe},
    {"AllTogetherOverwriting",
     {"-o", "--safe-cells", "--crlf", "--no-bom", "--delimiter=;", "cells.json"},
     {{"cells.json", Fixture("cells.json")}, {"cells.csv", "old"}},
     "",
     0,
     "",
     converted,
     "cells.csv",
     cellsAll},
    {"DialectToStandardOutput", {"--delimiter=|", "cells.json", "-"}, cells, "", 0, "", cellsPipe, "", ""},
    {"UnknownDelimiter",
     {"--delimiter=:", "cells.json"},
     cells,
     "",
     1,
     "Error: ***Unknown delimiter, use , ; tab or |:\n:\n",
     "",
     "",
     ""},
    {"DelimiterNamedInFull",
     {"--delimiter=semicolon", "cells.json"},
     cells,
     "",
     1,
     "Error: ***Unknown delimiter, use , ; tab or |:\nsemicolon\n",
     "",
     "",
     ""},

    {"Version", {"--version"}, cells, "", 0, "", logo, "", ""},
    {"VersionWithAFile", {"--version", "cells.json"}, cells, "", 0, "", logo, "", ""},
    {"QuietChangesNothingOffATerminal",
     {"--quiet", "cells.json"},
     cells,
     "",
     0,
     "",
     converted,
     "cells.csv",
     cellsCsv},
};

std::string Substituted(std::string text, const fs::path& dir) {
    const std::string marker = "{dir}";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.replace(at, marker.size(), dir.string());
    return text;
}

std::string Quoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Through a real pipe when something is piped in.
ChildRun RunPiped(const std::vector<std::string>& args, const std::string& piped, const fs::path& folder) {
    if (piped.empty())
        return RunChild(TABULOXCMD_PATH, args, folder);
    std::string line = "cat " + Quoted(piped) + " | " + Quoted(TABULOXCMD_PATH);
    for (const std::string& arg : args)
        line += " " + Quoted(arg);
    return RunChild("/bin/sh", {"-c", line}, folder);
}

std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        names.insert(entry.path().lexically_relative(dir).string());
    return names;
}

class StreamRun : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamRun, BehavesAsListed) {
    const StreamCase& c = GetParam();
    TempFolder folder;
    for (const auto& [name, bytes] : c.files)
        folder.Write(name, bytes);
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(Substituted(arg, folder.Path()));

    const ChildRun run = RunPiped(args, c.piped, folder.Path());

    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.errors, Substituted(c.errors, folder.Path()));
    EXPECT_EQ(run.output, c.output);
    std::set<std::string> names;
    for (const auto& [name, bytes] : c.files)
        names.insert(name);
    if (!c.file.empty()) {
        names.insert(c.file);
        EXPECT_EQ(folder.Read(c.file), c.bytes);
    }
    EXPECT_EQ(Listing(folder.Path()), names) << "no other file may appear or vanish";
}

INSTANTIATE_TEST_SUITE_P(Table, StreamRun, testing::ValuesIn(streamCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// A FIFO as the output: written to as it is, no ".csv" added, nothing
// numbered, no temporary file beside it.
TEST(ConsoleOutputs, FifoReceivesTheCsv) {
    TempFolder folder;
    folder.Write("cells.json", Fixture("cells.json"));
    const fs::path fifo = folder.Path() / "out";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    const ChildRun run = RunChild(TABULOXCMD_PATH, {"--crlf", "cells.json", "out"}, folder.Path());
    reader.join();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, converted);
    EXPECT_EQ(received, cellsCrlf);
    EXPECT_EQ(Listing(folder.Path()), (std::set<std::string>{"cells.json", "out"}));
}

// Many files, two at a time, as the README shows with xargs -P.
TEST(ConsoleOutputs, XargsConvertsManyFilesTwoAtATime) {
    TempFolder folder;
    const int files = 36;
    for (int i = 0; i < files; ++i) {
        const std::string json = R"([{"file": )" + std::to_string(i) + R"(, "text": "a,b"}])";
        folder.Write("in" + std::to_string(i) + (i % 3 == 0 ? ".json.gz" : ".json"), json);
    }
    // A third of them gzipped, by gzip itself.
    const ChildRun zipped =
        RunChild("/bin/sh", {"-c", "for f in *.json.gz; do gzip -c <$f >t && mv t $f; done"}, folder.Path());
    ASSERT_EQ(zipped.exitCode, 0) << zipped.errors;
    const ChildRun run = RunChild(
        "/bin/sh", {"-c", "printf '%s\\0' in*.json* | xargs -0 -P 2 -n 1 " + Quoted(TABULOXCMD_PATH) + " --quiet"},
        folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    for (int i = 0; i < files; ++i) {
        const std::string expected = bom + "\"root\",\"file\",\"text\"\n1," + std::to_string(i) + ",\"a,b\"\n";
        EXPECT_EQ(folder.Read("in" + std::to_string(i) + ".csv"), expected) << i;
    }
    EXPECT_EQ(Listing(folder.Path()).size(), size_t(files * 2));
}

}  // namespace

namespace {

// A 70 MB array of records that ends in an error.
std::string LargeBrokenJson()
{
    std::string json = "[";
    const std::string record = R"({"id": 12345, "name": "a name of some length", "value": 3.25},)";
    while (json.size() < 70000000)
        json += record;
    return json + "oops]";
}

// Runs `command` with a terminal for its standard error (and output).
ChildRun OnATerminal(const std::string& command, const fs::path& folder)
{
    return RunChild("/usr/bin/script", {"-qec", command, "/dev/null"}, folder);
}

// The progress line: drawn for a large input on a terminal, with and
// without a known total, gone before the first message; never drawn with
// --quiet or off a terminal.
TEST(ConsoleProgress, OnATerminalOnlyAndClearedBeforeMessages)
{
    TempFolder folder;
    folder.Write("big.json", LargeBrokenJson());
    const std::string program = Quoted(TABULOXCMD_PATH);

    for (const std::string& command : {program + " big.json out", "cat big.json | " + program + " - out"}) {
        const ChildRun run = OnATerminal(command, folder.Path());
        const std::string& screen = run.output;
        const size_t error = screen.find("Error:");
        ASSERT_NE(error, std::string::npos) << screen;
        const size_t drawn = screen.find("MB/s");
        ASSERT_LT(drawn, error) << command;
        const size_t cleared = screen.rfind("\r\x1b[K", error);
        ASSERT_NE(cleared, std::string::npos);
        EXPECT_EQ(screen.find("MB/s", cleared), std::string::npos) << "nothing drawn after the line was cleared";
        const bool piped = command.starts_with("cat");
        EXPECT_EQ(screen.substr(0, drawn).find('%') == std::string::npos, piped)
            << "a pipe's size is not known at first";
    }

    const ChildRun quiet = OnATerminal(program + " --quiet big.json out", folder.Path());
    EXPECT_NE(quiet.output.find("Error:"), std::string::npos);
    EXPECT_EQ(quiet.output.find("\x1b[K"), std::string::npos);

    const ChildRun offTerminal = RunChild(TABULOXCMD_PATH, {"big.json", "out"}, folder.Path());
    EXPECT_EQ(offTerminal.exitCode, 2);
    EXPECT_EQ(offTerminal.printedErrors.find('\r'), std::string::npos);
    EXPECT_EQ(TempFolder::Names(folder.Path()), (std::set<std::string>{"big.json"}));
}

}  // namespace

namespace {

// Standard input redirected from a file, plain or compressed: read like a
// named file.
TEST(ConsoleInputs, RedirectedFilesAreReadAsFiles)
{
    TempFolder folder;
    folder.Write("cells.json", Fixture("cells.json"));
    folder.Write("cells.json.gz", Fixture("cells.json.gz"));
    const std::string program = Quoted(TABULOXCMD_PATH);
    for (const std::string input : {"cells.json", "cells.json.gz"}) {
        // Plain, it needs no temporary copy: there is no temporary folder.
        ChildLimits limits;
        if (input == "cells.json")
            limits.tempFolder = folder.Path() / "missing";
        const ChildRun run = RunChild("/bin/sh", {"-c", program + " - <" + input}, folder.Path(), limits);
        EXPECT_EQ(run.exitCode, 0) << input;
        EXPECT_EQ(run.errors, "") << input;
        EXPECT_EQ(run.output, cellsCsv) << input;
    }
}

// A standard descriptor closed when the program starts is never taken by a
// file the program opens: a closed input is said to be closed (not read
// from the output's temporary file), a closed output or error changes
// nothing in the CSV written.
TEST(ConsoleInputs, ClosedStandardDescriptorsAreNeverTakenByFiles)
{
    TempFolder folder;
    folder.Write("cells.json", Fixture("cells.json"));
    const std::string program = Quoted(TABULOXCMD_PATH);
    const ChildRun closedInput = RunChild("/bin/sh", {"-c", program + " - x.csv <&-"}, folder.Path());
    EXPECT_EQ(closedInput.exitCode, 1);
    EXPECT_EQ(closedInput.errors, "Error: Error - Standard input is closed, there is nothing to read:\n"
                                  "standard input\n");
    EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"cells.json"});
    for (const std::string closed : {">&-", "2>&-", ">&- 2>&-"}) {
        const ChildRun run = RunChild("/bin/sh", {"-c", program + " cells.json out.csv " + closed}, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << closed;
        EXPECT_EQ(folder.Read("out.csv"), cellsCsv) << closed;
        fs::remove(folder.Path() / "out.csv");
    }
}

// The copy of a pipe, plain or decompressed, or of a compressed file, finds
// the temporary folder full or missing: said so, with the folder and the
// system's reason (a sound archive is never called damaged for it),
// nothing written, nothing left.
TEST(ConsoleInputs, NoRoomForTheCopyOfTheInput)
{
    TempFolder folder;
    folder.Write("scratch/.keep", "");
    std::string json = "[";
    for (int i = 0; i < 60000; ++i)
        json += R"({"a": "some text to fill the disk"},)";
    json += "{}]";
    folder.Write("big.json", json);
    const std::string program = Quoted(TABULOXCMD_PATH);
    ASSERT_EQ(RunChild("/bin/sh", {"-c", "gzip -k big.json && zstd -q big.json"}, folder.Path()).exitCode, 0);
    const std::string scratch = (folder.Path() / "scratch").string();
    const std::string missing = (folder.Path() / "missing").string();
    const struct {
        std::string command;
        std::string temp;
        std::string input;
        std::string message;
    } cases[] = {
        {"cat big.json | " + program + " - out.csv", scratch, "standard input", "No room for"},
        {"gzip -c big.json | " + program + " - out.csv", scratch, "standard input", "No room for"},
        {program + " big.json.gz out.csv", scratch, (folder.Path() / "big.json.gz").string(), "No room for"},
        {program + " big.json.zst out.csv", scratch, (folder.Path() / "big.json.zst").string(), "No room for"},
        {"cat big.json | " + program + " - out.csv", missing, "standard input", "Cannot make"},
        {program + " big.json.gz out.csv", missing, (folder.Path() / "big.json.gz").string(), "Cannot make"},
    };
    for (const auto& c : cases) {
        ChildLimits limits;
        limits.fileSizeLimit = 100000;  // well below the input's size
        limits.tempFolder = c.temp;
        const ChildRun run = RunChild("/bin/sh", {"-c", c.command}, folder.Path(), limits);
        const std::string reason = c.temp == scratch ? "File too large" : "No such file or directory";
        EXPECT_EQ(run.exitCode, 2) << c.command;
        EXPECT_EQ(run.errors, "Error: Error - " + c.message + " a temporary copy of the input in " + c.temp + " (" +
                                  reason + "):\n" + c.input + "\nError: Failed to load JSON file:\n" + c.input + "\n")
            << c.command;
        EXPECT_EQ(TempFolder::Names(folder.Path()),
                  (std::set<std::string>{"big.json", "big.json.gz", "big.json.zst", "scratch"}));
        EXPECT_EQ(TempFolder::Names(folder.Path() / "scratch"), (std::set<std::string>{".keep"}));
    }
}

}  // namespace
