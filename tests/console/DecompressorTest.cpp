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
    // One gzip member, two members (the first 97 bytes long),
    // one zstd frame, and two frames one after the other.
    const std::string zst = Fixture("cells.json.zst");
    const std::pair<std::string, std::string> cases[] = {{Fixture("cells.json.gz"), json},
                                                         {Fixture("members.json.gz"), json},
                                                         {zst, json},
                                                         {zst + zst, json + json}};
    for (const auto& [bytes, expected] : cases) {
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            const Outcome outcome = Decompress(bytes, cut, Decompressor::Detect(bytes));
            ASSERT_EQ(outcome.result, Decompressor::Result::Ok) << "cut at " << cut;
            EXPECT_TRUE(outcome.complete) << "cut at " << cut;
            ASSERT_EQ(outcome.text, expected) << "cut at " << cut;
        }
    }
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
