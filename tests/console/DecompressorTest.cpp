// The decompressor on its own, fed the compressed fixtures in two pieces cut
// at every byte: the same JSON comes out whatever the cut, a member or frame
// boundary included, and an input cut short is never complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "ByteSink.h"
#include "Decompressor.h"

namespace {

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::filesystem::path(CONSOLE_FIXTURES) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    Decompressor::Result result;
    bool complete;
    std::string text;
};

Outcome Decompress(const std::string& bytes, size_t cut, Decompressor::Format format)
{
    StringSink out;
    Decompressor decompressor(format);
    Decompressor::Result result = decompressor.Feed(bytes.data(), cut, out);
    if (result == Decompressor::Result::Ok)
        result = decompressor.Feed(bytes.data() + cut, bytes.size() - cut, out);
    return {result, decompressor.Complete(), out.text};
}

TEST(Decompressor, TellsTheFormatByTheFirstBytes)
{
    EXPECT_EQ(Decompressor::Detect(Fixture("cells.json.gz")), Decompressor::Format::Gzip);
    EXPECT_EQ(Decompressor::Detect(Fixture("cells.json.zst")), Decompressor::Format::Zstd);
    EXPECT_EQ(Decompressor::Detect(Fixture("cells.json")), Decompressor::Format::None);
    EXPECT_EQ(Decompressor::Detect("\x1f"), Decompressor::Format::None);
    EXPECT_EQ(Decompressor::Detect(std::string("\x28\xb5\x2f", 3)), Decompressor::Format::None);
}

TEST(Decompressor, GivesTheSameJsonWhereverTheInputIsCut)
{
    const std::string json = Fixture("cells.json");
    // One gzip member, two members (the first 97 bytes long), one followed
    // by the zero bytes tar pads with; one zstd frame, two frames one after
    // the other, and skippable frames (as pzstd writes) first and between.
    const std::string zst = Fixture("cells.json.zst");
    const std::string gz = Fixture("cells.json.gz");
    const std::string skippable("\x50\x2a\x4d\x18\x04\x00\x00\x00\x00\x10\x00\x00", 12);
    const std::pair<std::string, std::string> cases[] = {{gz, json},
                                                         {Fixture("members.json.gz"), json},
                                                         {gz + std::string(512, '\0'), json},
                                                         {zst, json},
                                                         {zst + zst, json + json},
                                                         {skippable + zst, json},
                                                         {zst + skippable + zst, json + json}};
    for (const auto& [bytes, expected] : cases) {
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            const Outcome outcome = Decompress(bytes, cut, Decompressor::Detect(bytes));
            ASSERT_EQ(outcome.result, Decompressor::Result::Ok) << "cut at " << cut;
            EXPECT_TRUE(outcome.complete) << "cut at " << cut;
            ASSERT_EQ(outcome.text, expected) << "cut at " << cut;
        }
    }
}

// Zero bytes after the last member are padding; anything after them is
// not gzip, and so damage.
TEST(Decompressor, BytesAfterTheZeroPaddingAreDamage)
{
    const std::string gz = Fixture("cells.json.gz");
    EXPECT_EQ(Decompress(gz + std::string(3, '\0') + "x", gz.size(), Decompressor::Format::Gzip).result,
              Decompressor::Result::Damaged);
    EXPECT_EQ(Decompress(gz + std::string(3, '\0') + gz, gz.size(), Decompressor::Format::Gzip).result,
              Decompressor::Result::Damaged);
}

// Only where a member ends could the input end: a gzip file cut exactly
// there is a whole gzip file (the JSON in it then is cut short).
TEST(Decompressor, InputCutShortIsCompleteOnlyAtTheEndOfAMember)
{
    const std::string firstMember = Fixture("cells.json").substr(0, 100);
    for (const std::string& bytes : {Fixture("cells.json.gz"), Fixture("members.json.gz"), Fixture("cells.json.zst")}) {
        for (size_t size = 1; size < bytes.size(); ++size) {
            const Outcome outcome = Decompress(bytes.substr(0, size), size / 2, Decompressor::Detect(bytes));
            if (outcome.result == Decompressor::Result::Ok && outcome.complete) {
                EXPECT_EQ(outcome.text, firstMember) << "cut short at " << size;
            }
        }
    }
}

}  // namespace
