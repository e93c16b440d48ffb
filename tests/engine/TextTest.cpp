// Cell text: quoting, tag stripping, number text, the name index, the row spool
// and the room of a line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ByteSink.h"
#include "CellText.h"
#include "ElementNumber.h"
#include "LineWriter.h"
#include "NameIndex.h"
#include "NumberText.h"
#include "RowSpool.h"
#include "TempFolder.h"
#include "kwxFileCommon.h"

namespace {

TEST(QuoteCSVString, QuotedForm)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"l1\r\nl2\r\n", "\"l1\nl2\n\""},
        {"a\rb\n", "\"a\rb\n\""},
        {" pad ", "\" pad \""},
        {"\r\r\n\"", "\"\r\n\"\"\""},
    };
    for (const auto& [text, quoted] : cases) {
        std::string out;
        CellText::Quote(text, out);
        EXPECT_EQ(out, quoted) << text;
        EXPECT_EQ(ksFileCommon::QuoteCSVString(wxString::FromUTF8(text)).utf8_string(), quoted) << text;
    }
}

TEST(StripHTMLTags, RemovesTagsAndFoldsLineFeeds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<b>bold</b> and plain", "bold and plain"},
        {"no tags at all", "no tags at all"},
        {"\n\nfirst\n\n\nsecond", "first\nsecond"},
        {"keep <this and the rest", "keep "},
        {"a > b", "a > b"},
        {"<p>\nline", "line"},
        {"", ""},
        {"<a><b></b></a>", ""},
        {"x\n\n\ny", "x\ny"},
        {"x\r\n\r\ny", "x\r\n\r\ny"},
        {"&amp; \t<i>i</i>", "&amp; \ti"},
    };
    for (const auto& [text, stripped] : cases) {
        EXPECT_EQ(CellText::StripTags(text), stripped) << text;
        wxString wide = wxString::FromUTF8(text);
        ksFileCommon::StripHTMLTags(wide);
        EXPECT_EQ(wide.utf8_string(), stripped) << text;
    }
}

// Both programs name their output after the input without it.
TEST(RemoveCompressionExtension, DropsOnlyGzipAndZstd)
{
    const std::pair<const char*, const char*> cases[] = {
        {"data.json.gz", "data.json"},
        {"/in/data.json.zst", "/in/data.json"},
        {"/in/DATA.JSON.GZ", "/in/DATA.JSON"},
        {"log.gz", "log"},
        {"a.tar.gz", "a.tar"},
        {"data.json", "data.json"},
        {"data.gzip", "data.gzip"},
        {"/in.gz/data", "/in.gz/data"},
        {".gz", ".gz"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ksFileCommon::RemoveCompressionExtension(name), expected) << name;
}

TEST(NumberText, FormsOfNumbers)
{
    const struct {
        const char* text;
        bool integer;
        const char* expected;
    } cases[] = {
        {"0", true, "0"},
        {"-0", true, "0"},
        {"-17", true, "-17"},
        {"123456789012345678901234567890", true, "123456789012345678901234567890"},
        {"0.1", false, "0.1"},
        {"1.0", false, "1"},
        {"-0.0", false, "-0"},
        {"1e+100", false, "1e+100"},
        {"1E5", false, "100000"},
        {"1e10", false, "1e+10"},
        {"12345678901.0", false, "12345678901"},
        {"1.5e10", false, "1.5e+10"},
        {"0.0001", false, "0.0001"},
        {"0.00001", false, "1e-05"},
        {"123.4500", false, "123.45"},
        {"3.141592653589793", false, "3.141592653589793"},
        {"0.30000000000000004", false, "0.30000000000000004"},
        {"1.00000000001", false, "1.00000000001"},
        {"-0.5", false, "-0.5"},
        {"0.0001", false, "0.0001"},
        {"0.00001", false, "1e-05"},
        {"0.000123", false, "0.000123"},
        {"123456789.1", false, "123456789.1"},
        {"1234567890.1", false, "1234567890.1"},
        {"12345678901.5", false, "12345678901.5"},
        {"846.50", false, "846.5"},
        {"-0.0", false, "-0"},
        {"0.000", false, "0"},
        {"100.00", false, "100"},
        {"-12.0", false, "-12"},
        {"0.00010", false, "0.0001"},
        {"0.000010", false, "1e-05"},
        {"1234567890.0", false, "1234567890"},
        {"12345678901.0", false, "12345678901"},
        {"123456789.10", false, "123456789.1"},
        {"1.7976931348623157e308", false, "1.7976931348623157e+308"},
        {"1e400", false, "1e400"},
        {"-1e400", false, "-1e400"},
        {"4.9e-324", false, "4.9e-324"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::Format(c.text, c.integer), c.expected) << c.text;
}

TEST(NameIndex, FindsEveryNameAddedAndNoOther)
{
    // Names alike but for a byte at the start, in the middle or at the end,
    // across the word sizes the hash reads them in, the empty name, and
    // enough of them to grow the table several times.
    std::vector<std::string> names{"", "a", "b", "ab", "abcdefg", "abcdefgh", "abcdefgi", "abcdefghi"};
    for (int i = 0; i < 3000; ++i) {
        names.push_back("key" + std::to_string(i));
        names.push_back("long_field_" + std::to_string(i) + "_of_a_record");
    }
    NameIndex index;
    EXPECT_TRUE(index.Empty());
    for (uint32_t i = 0; i < names.size(); ++i)
        index.Add(names[i], i);
    EXPECT_FALSE(index.Empty());
    for (uint32_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(index.Find(names[i]), i) << names[i];
    for (const char* other : {"abcdefgj", "key3000", "long_field_1_of_a_recorD", "abcdef", "c"})
        EXPECT_EQ(index.Find(other), NameIndex::kNone) << other;
}

// Counting up carries through every nine; any other number is formed anew.
TEST(ElementNumber, CarriesAndJumps)
{
    ElementNumber counter;
    const std::pair<uint64_t, const char*> steps[] = {
        {1, "1"},      {2, "2"},       {9, "9"},       {10, "10"},   {11, "11"},
        {99, "99"},    {100, "100"},   {100, "100"},   {7, "7"},     {8, "8"},
        {1999, "1999"}, {2000, "2000"}, {0, "0"},       {1, "1"},
        {18446744073709551614ULL, "18446744073709551614"}, {18446744073709551615ULL, "18446744073709551615"},
    };
    for (const auto& [n, text] : steps) {
        EXPECT_EQ(counter.Text(n), text) << n;
        char out[64];
        EXPECT_EQ(std::string(out, ElementNumber::Write(out, n)), text) << n;
    }
}

// A line's leading number raised by an offset; text without digits is left.
TEST(ElementNumber, RaisesTheNumberALineStartsWith)
{
    const struct {
        const char* line;
        uint64_t offset;
        const char* raised;
        const char* rest;
    } cases[] = {
        {"7,\"a\"", 10, "17", ",\"a\""},
        {"99", 1, "100", ""},
        {",5", 3, "", ",5"},
        {"\"x\",1", 3, "", "\"x\",1"},
    };
    ElementNumber number;
    for (const auto& c : cases) {
        const char* p = c.line;
        EXPECT_EQ(number.Raised(p, c.line + std::strlen(c.line), c.offset), c.raised) << c.line;
        EXPECT_STREQ(p, c.rest) << c.line;
    }
}

// Lines narrower than the final table get their missing cells, also when
// they went through the temporary file and hold quoted line feeds: when
// written, or already when they first leave memory (all three widths
// among them then, with the limit of 2,500 bytes).
TEST(RowSpool, WidensNarrowLinesAcrossTheTemporaryFile)
{
    for (const size_t memory : {size_t(16), size_t(2500), size_t(1) << 20}) {
        SCOPED_TRACE(memory);
        RowSpool spool(memory);
        std::string expected;
        for (int i = 0; i < 200; ++i) {
            const uint32_t cells = i < 70 ? 2 : i < 150 ? 3 : 4;
            std::string line = std::to_string(i) + ",\"a\nb,\"\"c\"\"\"" + std::string(cells - 2, ',');
            line += '\n';
            char* out = spool.Reserve(line.size());
            std::copy(line.begin(), line.end(), out);
            spool.EndRow(out + line.size(), cells);
            line.pop_back();
            expected += line + std::string(4 - cells, ',') + "\n";
        }
        if (memory == 2500) {
            EXPECT_EQ(spool.NarrowestRun(), 4u);
        }
        StringSink sink;
        ASSERT_TRUE(spool.CopyTo(sink, 4));
        EXPECT_EQ(sink.text, expected);
        EXPECT_EQ(spool.RowCount(), 200u);
        StringSink again;  // the spool can be written twice
        ASSERT_TRUE(spool.CopyTo(again, 4));
        EXPECT_EQ(again.text, expected);
    }
}

// Lines in memory are widened before they leave it only where the buffer
// has room for the cells they miss; far narrower lines are widened when
// written, so memory stays bounded.
TEST(RowSpool, LinesFarNarrowerAreWidenedOnlyWhenWritten)
{
    RowSpool spool(100000);
    std::string expected;
    auto add = [&](const std::string& text, uint32_t cells) {
        char* out = spool.Reserve(text.size());
        std::copy(text.begin(), text.end(), out);
        spool.EndRow(out + text.size(), cells);
    };
    for (int i = 1; i <= 100; ++i) {
        add(std::to_string(i) + ",x\n", 2);
        expected += std::to_string(i) + ",x" + std::string(4999, ',') + "\n";
    }
    const std::string wide = "101" + std::string(5000, ',') + "\n";
    add(wide, 5001);
    expected += wide;
    ASSERT_TRUE(spool.WriteOut());
    EXPECT_EQ(spool.NarrowestRun(), 2u);
    StringSink sink;
    ASSERT_TRUE(spool.CopyTo(sink, 5001));
    EXPECT_EQ(sink.text, expected);
}

// A spill that fails keeps that table's lines in memory; the next table
// (the desktop reuses one store for every file of every batch) spills
// again at the limit given.
TEST(RowSpool, AFailedSpillLeavesTheNextTableBounded)
{
    TempFolder temp;
    const std::string readOnly = (temp.Path() / "read-only").string();
    const std::string writable = (temp.Path() / "writable").string();
    WriteFile(readOnly, "");
    const int refusing = open(readOnly.c_str(), O_RDONLY | O_CLOEXEC);
    const int taking = open(writable.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(refusing, 0);
    ASSERT_GE(taking, 0);
    auto fill = [](RowSpool& spool) {
        const std::string line = "1,\"" + std::string(100, 'x') + "\"\n";
        for (int i = 0; i < 100; ++i) {
            char* out = spool.Reserve(line.size());
            std::copy(line.begin(), line.end(), out);
            spool.EndRow(out + line.size(), 2);
        }
    };
    RowSpool spool(1024);
    spool.SpillTo(refusing, [] { return uint64_t(0); });
    fill(spool);  // every spill fails: the lines stay in memory
    StringSink kept;
    ASSERT_TRUE(spool.CopyTo(kept, 2));
    EXPECT_EQ(spool.RowCount(), 100u);

    spool.Clear();
    spool.SpillTo(taking, [] { return uint64_t(0); });
    fill(spool);
    EXPECT_TRUE(spool.InTarget()) << "the second table never left memory";
    ASSERT_TRUE(spool.WriteOut());
    struct stat st;
    ASSERT_EQ(fstat(taking, &st), 0);
    EXPECT_EQ(uint64_t(st.st_size), spool.Bytes());
    StringSink again;
    ASSERT_TRUE(spool.CopyTo(again, 2));
    EXPECT_EQ(again.text, kept.text);
    spool.SpillTo(-1, nullptr);
    close(refusing);
    close(taking);
}

// A line never takes more than the room its pieces are given: the cells
// that grow most from their text (quotes doubled, a short number written
// long, the largest element number), with tags stripped or not, after a
// lead and padded to a width.
TEST(LineWriter, LinesFitTheRoomOfTheirPieces)
{
    auto cell = [](Cell::Kind kind, const char* text) {
        Cell c;
        c.kind = kind;
        c.text = text;
        c.size = uint32_t(std::strlen(text));
        return c;
    };
    Cell number;
    number.kind = Cell::Index;
    number.index = UINT64_MAX;
    const std::vector<Row> rows = {
        {cell(Cell::String, "\"\"\"\"")},
        {cell(Cell::String, ""), cell(Cell::ReadyString, "")},
        {cell(Cell::Double, "5e-324"), cell(Cell::Double, "-2.2250738585072014e-308"), cell(Cell::Integer, "-0")},
        {cell(Cell::Double, "1E400"), cell(Cell::Integer, "123456789012345678901234567890")},
        {number, Cell(), cell(Cell::Literal, "false"), cell(Cell::String, "<b>\"x\"</b>")},
        {Cell(), Cell(), Cell()},
        {},
    };
    for (const bool strip : {false, true}) {
        for (size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(testing::Message() << "row " << r << (strip ? ", tags stripped" : ""));
            for (const std::string& lead : {std::string(), std::string("\"a\"\",1")}) {
                RowSpool spool;
                LineWriter lines(spool, strip);
                const size_t width = rows[r].size() + 2;
                LineWriter::Pieces pieces = LineWriter::CellPieces(rows[r], 0, rows[r].size());
                pieces.text = lead.size();
                pieces.cells = width;
                lines.RowLine(rows[r], 0, lead, width);
                EXPECT_EQ(spool.RowCount(), 1u);
                EXPECT_LE(spool.Bytes(), LineWriter::Room(pieces));
            }
        }
    }
}

}  // namespace
