// The progress line on its own, with a clock the test moves: when it is
// drawn, what it says, and that clearing leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "ProgressLine.h"

namespace {

constexpr uint64_t MB = 1000000;

class Line : public testing::Test {
protected:
    double now = 0;
    std::ostringstream out;
    ProgressLine line{out, [this] { return now; }, 64 * MB};

    // What was written since the last look.
    std::string Written()
    {
        std::string text = out.str();
        out.str("");
        return text;
    }
};

TEST(ProgressText, TellsPercentSizesSpeedAndTimeLeft)
{
    EXPECT_EQ(ProgressLine::Text(50 * MB, 200 * MB, 25.0 * MB), " 25%  50.0 of 200.0 MB  25.0 MB/s  0:06 left");
    EXPECT_EQ(ProgressLine::Text(0, 3000 * MB, 0), "  0%  0.0 of 3000.0 MB  0.0 MB/s");
    EXPECT_EQ(ProgressLine::Text(100 * MB, 7000 * MB, 1.0 * MB), "  1%  100.0 of 7000.0 MB  1.0 MB/s  115:00 left");
    EXPECT_EQ(ProgressLine::Text(200 * MB, 200 * MB, 80.0 * MB), "100%  200.0 of 200.0 MB  80.0 MB/s");
    // Total not known yet (a pipe): no percent, no time left.
    EXPECT_EQ(ProgressLine::Text(123456789, 0, 12.5 * MB), "123.5 MB  12.5 MB/s");
}

TEST_F(Line, SmallQuickInputsShowNothing)
{
    line.Update(10 * MB, 63 * MB);
    now = 0.9;
    line.Update(60 * MB, 63 * MB);
    line.Clear();
    EXPECT_EQ(Written(), "");
}

// A compressed file of a few megabytes may unpack for minutes: the line
// comes once a stage has taken a second, whatever the size it is told.
TEST_F(Line, SlowStagesShowWhateverTheirSize)
{
    line.Update(0, 5 * MB);
    now = 0.5;
    line.Update(1 * MB, 5 * MB);
    EXPECT_EQ(Written(), "");
    now = 1.0;
    line.Update(2 * MB, 5 * MB);
    EXPECT_EQ(Written(), "\r 40%  2.0 of 5.0 MB  2.0 MB/s  0:02 left\x1b[K");
}

TEST_F(Line, DrawsAtMostTenTimesASecondAndClears)
{
    line.Update(0, 100 * MB);
    EXPECT_EQ(Written(), "\r  0%  0.0 of 100.0 MB  0.0 MB/s\x1b[K");
    now = 0.05;
    line.Update(5 * MB, 100 * MB);
    EXPECT_EQ(Written(), "") << "too soon after the last";
    now = 0.5;
    line.Update(20 * MB, 100 * MB);
    EXPECT_EQ(Written(), "\r 20%  20.0 of 100.0 MB  40.0 MB/s  0:02 left\x1b[K");
    for (int i = 1; i <= 100; ++i) {
        now = 0.5 + i * 0.01;
        line.Update(20 * MB + uint64_t(i) * MB / 10, 100 * MB);
    }
    const std::string second = Written();
    const auto draws = std::count(second.begin(), second.end(), '\r');
    EXPECT_GE(draws, 9) << "one draw every tenth of a second";
    EXPECT_LE(draws, 10) << "one draw every tenth of a second";
    line.Clear();
    EXPECT_EQ(Written(), "\r\x1b[K");
    line.Clear();
    EXPECT_EQ(Written(), "") << "nothing left to clear";
}

// A pipe is copied first (total unknown), then read (total known): the
// speed of each stage is its own.
TEST_F(Line, EachStageHasItsOwnSpeed)
{
    line.Update(0, 0);
    now = 1;
    line.Update(70 * MB, 0);
    EXPECT_EQ(Written(), "\r70.0 MB  70.0 MB/s\x1b[K");
    now = 2;
    line.Update(0, 140 * MB);
    now = 3;
    line.Update(35 * MB, 140 * MB);
    EXPECT_EQ(Written(), "\r  0%  0.0 of 140.0 MB  0.0 MB/s\x1b[K\r 25%  35.0 of 140.0 MB  35.0 MB/s  0:03 left\x1b[K");
}

}  // namespace
