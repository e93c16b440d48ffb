// Hostile input through Tabuloxcmd: every case must end on its own within
// the time limit with the expected exit code and messages, and leave
// nothing behind but a complete CSV file when it succeeds.

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildRun.h"
#include "ConversionCheck.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

struct HostileCase {
    const char* name;
    // Creates the input in the scratch folder; returns the path to pass.
    std::function<std::string(const ScratchFolder&)> make;
    int exitCode;
    // Texts expected on standard error; "{input}" stands for the input path.
    std::vector<std::string> messages;
    // Checks the CSV written; empty when no output may appear.
    std::function<void(const std::string&)> checkCsv;
};

std::string Written(const ScratchFolder& scratch, const std::string& name, const std::string& bytes)
{
    const fs::path path = scratch.In() / name;
    WriteFile(path, bytes);
    return path.string();
}

std::function<std::string(const ScratchFolder&)> File(std::string bytes)
{
    return [bytes](const ScratchFolder& scratch) { return Written(scratch, "input.json", bytes); };
}

// Large inputs are made only by the test that uses them.
std::function<std::string(const ScratchFolder&)> Generated(std::function<std::string()> bytes)
{
    return [bytes](const ScratchFolder& scratch) { return Written(scratch, "input.json", bytes()); };
}

std::string RandomBytes(size_t size)
{
    std::mt19937 random(7);  // the same bytes on every run
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random() & 0xFF);
    return bytes;
}

std::string Repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string LongString(size_t size)
{
    std::string text = "{\"s\":\"";
    text.append(size, 'x');
    text.append("\"}");
    return text;
}

std::string WideObject(size_t members)
{
    std::string text = "{";
    for (size_t i = 0; i < members; ++i)
        text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

// The CSV without its byte-order mark.
std::string Body(const std::string& csv)
{
    return csv.substr(3);
}

std::string FirstLine(const std::string& csv)
{
    return Body(csv).substr(0, Body(csv).find('\n'));
}

const std::vector<std::string> notRead = {"ERROR: the JSON document is not well-formed",
                                          "Error Reading JSON File:\n{input}",
                                          "Failed to load JSON file:\n{input}"};

std::vector<std::string> NotRead(std::vector<std::string> cause)
{
    cause.insert(cause.end(), notRead.begin(), notRead.end());
    return cause;
}

const std::vector<std::string> notAFile = {"Error - File not found:\n{input}",
                                           "Failed to load JSON file:\n{input}"};

const std::vector<HostileCase> cases = {
    {"EmptyFile", File(""), 2, NotRead({"Cannot find a start object/array character"}), {}},
    {"ByteOrderMarkAlone", File("\xEF\xBB\xBF"), 2,
     NotRead({"Cannot find a start object/array character"}), {}},
    {"RandomBinary", Generated([] { return RandomBytes(64 << 10); }), 2, notRead, {}},
    {"NulInsideString", File(std::string("{\"a\":\"x\0y\",\"b\":1}", 17)), 0, {},
     [](const std::string& csv) { EXPECT_EQ(Body(csv), std::string("\"a\",\"b\"\n\"x\0y\",1\n", 16)); }},
    {"NulOutsideStrings", File(std::string("{\"a\":1,\0\"b\":2}\0", 16)), 2,
     NotRead({"expected a member name in double quotes"}), {}},
    {"InvalidUtf8AndLoneSurrogates",
     File("{\"a\":\"\xFF\xC0\xAF\xED\xA0\x80\",\"b\":\"\\ud800x\",\"c\":\"\\udc00\",\"d\":\"\\ud83d\\ude00\"}"), 0, {},
     [](const std::string& csv) {
         // Every bad sequence becomes U+FFFD; the valid pair stays one character.
         EXPECT_NE(Body(csv).find("\"\xEF\xBF\xBDx\",\"\xEF\xBF\xBD\",\"\xF0\x9F\x98\x80\"\n"),
                   std::string::npos)
             << Body(csv);
     }},
    {"HundredThousandNestedArrays", Generated([] { return Repeated("[", 100000); }), 2,
     NotRead({"nesting is deeper than 1000 levels"}), {}},
    {"HundredThousandNestedObjects", Generated([] { return Repeated("{\"a\":", 100000); }), 2,
     NotRead({"nesting is deeper than 1000 levels"}), {}},
    {"FiftyMegabyteString", Generated([] { return LongString(50 << 20); }), 0, {},
     [](const std::string& csv) {
         // Mark, header line, then the string between quotes on its own line.
         EXPECT_EQ(csv.size(), 3 + 4 + 1 + (50u << 20) + 2);
         EXPECT_EQ(FirstLine(csv), "\"s\"");
         EXPECT_EQ(csv.substr(csv.size() - 3), "x\"\n");
     }},
    {"TwoHundredThousandMembers", Generated([] { return WideObject(200000); }), 0, {},
     [](const std::string& csv) {
         const std::string header = FirstLine(csv);
         EXPECT_EQ(std::count(header.begin(), header.end(), ','), 199999);
         EXPECT_EQ(header.substr(0, 10), "\"m0\",\"m1\",");
         const std::string row = Body(csv).substr(header.size() + 1);
         EXPECT_EQ(std::count(row.begin(), row.end(), ','), 199999);
         EXPECT_EQ(row.substr(row.size() - 7), "199999\n");
     }},
    {"NumbersOutOfRange",
     File("[1e400,-1e400,1234567890123456789012345678901234567890,"
          "-1234567890123456789012345678901234567890]"),
     0, {},
     [](const std::string& csv) {
         // Numbers no double can hold keep the text they were written in.
         EXPECT_EQ(Body(csv), "\"root\",\"\"\n1,1e400\n2,-1e400\n"
                              "3,1234567890123456789012345678901234567890\n"
                              "4,-1234567890123456789012345678901234567890\n");
     }},
    {"RepeatedMemberNames", File("{\"a\":1,\"b\":{\"c\":2,\"c\":3},\"a\":4}"), 0, {},
     [](const std::string& csv) { EXPECT_EQ(Body(csv), "\"a\",\"c\"\n4,3\n"); }},
    {"StringOpenAtTheEnd", File("{\"a\":\"abc"), 2,
     NotRead({"string not closed at the end of the input"}), {}},
    {"CommentOpenAtTheEnd", File("{\"a\":1 /* abc"), 2,
     NotRead({"comment not closed at the end of the input"}), {}},
    {"ArrayOpenAtTheEnd", File("{\"a\":[1,2"), 0, {},
     [](const std::string& csv) { EXPECT_EQ(Body(csv), "\"a\",\"a_1\"\n1,1\n2,2\n"); }},
    {"MemberNameEndingAPageSizedFile", File(std::string(4092, ' ') + "{\"a\""), 2,
     NotRead({"expected ':' after a member name", "expected a value at the end of the input"}), {}},
    {"Folder",
     [](const ScratchFolder& scratch) {
         fs::create_directory(scratch.In() / "folder.json");
         return (scratch.In() / "folder.json").string();
     },
     2, notAFile, {}},
    {"Fifo",
     [](const ScratchFolder& scratch) {
         const fs::path fifo = scratch.In() / "fifo.json";
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         return fifo.string();
     },
     2, notAFile, {}},
    {"DevZero", [](const ScratchFolder&) { return std::string("/dev/zero"); }, 2, notAFile, {}},
    // A file that is gone by the time it is read: a link whose target was
    // removed passes the existence check (the link is there) and then
    // takes the load's path for a missing file.
    {"VanishedFile",
     [](const ScratchFolder& scratch) {
         const fs::path target = scratch.In() / "gone.json";
         WriteFile(target, "{\"a\":1}");
         fs::create_symlink(target, scratch.In() / "link.json");
         fs::remove(target);
         return (scratch.In() / "link.json").string();
     },
     2, notAFile, {}},
};

// Test names and failure reports show the case's name, not its bytes.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

std::string Expand(std::string message, const std::string& input)
{
    const std::string token = "{input}";
    if (const size_t at = message.find(token); at != std::string::npos)
        message.replace(at, token.size(), input);
    return message;
}

TEST_P(HostileInput, EndsWithItsExitCodeAndMessagesAndLeavesNothingBehind)
{
    const HostileCase& c = GetParam();
    ScratchFolder scratch;
    const std::string input = c.make(scratch);
    const fs::path output = scratch.Out() / "result.csv";

    ChildLimits limits;
    limits.tempFolder = scratch.Temp();
    const ChildRun run = RunChild(TABULOXCMD_PATH, {input, output.string()}, scratch.Path(), limits);

    ASSERT_FALSE(run.timedOut) << "still running after " << limits.seconds << " s";
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.errors;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    for (const std::string& message : c.messages)
        EXPECT_NE(run.errors.find(Expand(message, input)), std::string::npos)
            << "missing: " << Expand(message, input) << "\nin:\n" << run.errors;
    EXPECT_TRUE(TempFolder::Names(scratch.Temp()).empty()) << "temporary files left behind";

    if (!c.checkCsv) {
        EXPECT_TRUE(TempFolder::Names(scratch.Out()).empty()) << "output left behind";
        return;
    }
    ASSERT_EQ(TempFolder::Names(scratch.Out()), std::set<std::string>{"result.csv"});
    const std::string csv = ReadFile(output);
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_TRUE(IsValidUtf8(csv));
    c.checkCsv(csv);
}

INSTANTIATE_TEST_SUITE_P(Tabuloxcmd, HostileInput, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// Text before the document (blanks, a compression bomb's zeros) is passed
// over with its pages given back: memory stays flat however much of it
// there is. The peak is the child's own, as /usr/bin/time measures it.
TEST(HostileInputMemory, TextBeforeTheDocumentIsPassedOverInFlatMemory)
{
    ScratchFolder scratch;
    const struct {
        const char* name;
        std::string make;
        int exitCode;
    } cases[] = {
        {"blanks.json", "(head -c 200M /dev/zero | tr '\\0' ' '; echo '[{\"a\":1}]') > blanks.json", 0},
        {"bomb.json.gz", "head -c 200M /dev/zero | gzip -1 > bomb.json.gz", 2},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RunChild("/bin/sh", {"-c", c.make}, scratch.In()).exitCode, 0) << c.name;
        ChildLimits limits;
        limits.tempFolder = scratch.Temp();
        const ChildRun run = RunChild("/usr/bin/time", {"-f", "peak %M", TABULOXCMD_PATH, "--quiet",
                                                        (scratch.In() / c.name).string(), "-"},
                                      scratch.Path(), limits);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.errors;
        const size_t peak = run.errors.rfind("peak ");
        ASSERT_NE(peak, std::string::npos) << run.errors;
        EXPECT_LT(std::stoul(run.errors.substr(peak + 5)), 150000u) << c.name << ": kilobytes resident at most";
        fs::remove(scratch.In() / c.name);
    }
}

}  // namespace
