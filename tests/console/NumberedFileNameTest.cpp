// ksFileCommon::MakeNumberedFileName on real files in a temporary folder.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "kwxFileCommon.h"

namespace fs = std::filesystem;

namespace {

// The fixture, and the folder with it, is built anew for each test, so names taken in one test are
// free in the next.
class NumberedFileName : public testing::Test {
protected:
    void Touch(const std::string& name) { folder.Write(name, "x"); }

    // Runs the operation on `name` in the folder; the resulting file name.
    std::string Numbered(const std::string& name, bool expected = true)
    {
        wxFileName fileName(wxString::FromUTF8((folder.Path() / name).string()));
        EXPECT_EQ(ksFileCommon::MakeNumberedFileName(fileName), expected);
        // Only the file name may change: a number that ended up in the folder part would fail
        // here.
        EXPECT_EQ(fileName.GetPath().utf8_string(), folder.Path().string());
        return fileName.GetFullName().utf8_string();
    }

    TempFolder folder;
};

TEST_F(NumberedFileName, FreeNameStaysEvenWhenNumberedOnesExist)
{
    Touch("data(1).csv");
    EXPECT_EQ(Numbered("data.csv"), "data.csv");
}

TEST_F(NumberedFileName, NumberGoesOnTheOriginalName)
{
    Touch("data.csv");
    EXPECT_EQ(Numbered("data.csv"), "data(1).csv");
    Touch("data(1).csv");
    EXPECT_EQ(Numbered("data.csv"), "data(2).csv");
    Touch("data(2).csv");
    // A decoy: data.csv, data(1).csv and data(2).csv are taken, so the answer is data(3).csv, with
    // the number never put on an already numbered name.
    Touch("data(1)(1).csv");
    EXPECT_EQ(Numbered("data.csv"), "data(3).csv");
}

TEST_F(NumberedFileName, NumberGoesBeforeTheLastExtension)
{
    Touch("a.b.csv");
    EXPECT_EQ(Numbered("a.b.csv"), "a.b(1).csv");
}

TEST_F(NumberedFileName, NameWithoutExtension)
{
    Touch("report");
    EXPECT_EQ(Numbered("report"), "report(1)");
}

TEST_F(NumberedFileName, PercentSignIsPlainText)
{
    // If the name were used as a format string, its %s would be read as a placeholder and lost.
    Touch("100%s.csv");
    EXPECT_EQ(Numbered("100%s.csv"), "100%s(1).csv");
}

TEST_F(NumberedFileName, FoldersDoNotCountAsTaken)
{
    fs::create_directory(folder.Path() / "data.csv");
    EXPECT_EQ(Numbered("data.csv"), "data.csv");

    Touch("out.csv");
    // The same holds for numbered candidates: out.csv is a file and forces a number, but the
    // folder out(1).csv does not push it on to 2.
    fs::create_directory(folder.Path() / "out(1).csv");
    EXPECT_EQ(Numbered("out.csv"), "out(1).csv");
}

TEST_F(NumberedFileName, FailsUnchangedWhenAllAreTaken)
{
    Touch("x.csv");
    // Each stream is a temporary that closes at once, leaving an empty file, which is enough to
    // take the name.
    for (int n = 1; n <= 9999; ++n)
        std::ofstream(folder.Path() / ("x(" + std::to_string(n) + ").csv"));
    EXPECT_EQ(Numbered("x.csv", false), "x.csv");

    // Freeing just the highest number shows that 9999 is itself tried, so the range includes its
    // end.
    fs::remove(folder.Path() / "x(9999).csv");
    EXPECT_EQ(Numbered("x.csv"), "x(9999).csv");
}

}  // namespace
