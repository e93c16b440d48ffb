// ProgressLine: one line on a terminal that tells how far a long read has
// come: percent, megabytes, speed and time left while the total is known,
// megabytes and speed while it is not. Redrawn at most ten times a second,
// shown only for inputs from a given size or once a stage has taken a
// second (the work a small compressed file stands for is not its size),
// and cleared before anything else is printed.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

class ProgressLine {
public:
    // Seconds from any fixed start.
    using Clock = std::function<double()>;
    static constexpr uint64_t kShownFrom = 64ull << 20;

    ProgressLine(std::ostream& out, Clock clock, uint64_t shownFrom = kShownFrom);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `total` 0: not known yet. A new total, or fewer bytes done than
    // before, starts a new stage (its speed is measured from there).
    void Update(uint64_t done, uint64_t total);
    // Removes the line, when one is shown.
    void Clear();

    // The line's text (without the terminal's control characters); `rate`
    // in bytes a second.
    static std::string Text(uint64_t done, uint64_t total, double rate);

private:
    std::ostream& m_out;
    Clock m_clock;
    uint64_t m_shownFrom;
    bool m_shown = false;
    double m_stageStart = 0;
    uint64_t m_stageDone = 0;  // bytes done when the stage started
    uint64_t m_lastDone = 0;
    uint64_t m_total = UINT64_MAX;  // no stage yet
    double m_lastDraw = -1;
};
