/*
 * Draws and redraws one status line on a terminal stream. Update sorts the reports into stages,
 * decides whether a redraw is due and measures speed from the stage's start; Text forms the words;
 * Clear wipes the line. The clock is passed in, so the timing rests on nothing but its values.
 */
#include "ProgressLine.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr double kRedrawEvery = 0.1;  // seconds
// A stage that takes this long is worth a line whatever its size (a small
// compressed file that unpacks to gigabytes).
constexpr double kShownAfter = 1.0;  // seconds
constexpr double kMegabyte = 1e6;
// Go to the start of the line; erase from the cursor to its end.
constexpr const char* kStart = "\r";
// Removes what is left of a longer line drawn before.
constexpr const char* kErase = "\x1b[K";
}  // namespace

ProgressLine::ProgressLine(std::ostream& out, Clock clock, uint64_t shownFrom)
    : m_out(out), m_clock(std::move(clock)), m_shownFrom(shownFrom)
{
}

std::string ProgressLine::Text(uint64_t done, uint64_t total, double rate)
{
    char text[128];
    if (total == 0) {
        std::snprintf(text, sizeof text, "%.1f MB  %.1f MB/s", double(done) / kMegabyte, rate / kMegabyte);
        return text;
    }
    // Capped, so a read that passes its announced total shows 100%.
    const int percent = int(100.0 * double(std::min(done, total)) / double(total));
    int n = std::snprintf(text, sizeof text, "%3d%%  %.1f of %.1f MB  %.1f MB/s", percent,
                          double(done) / kMegabyte, double(total) / kMegabyte, rate / kMegabyte);
    // `done < total` also keeps the unsigned subtraction from wrapping. With 50 of 200 MB done at
    // 10 MB/s, 15 seconds remain and the line ends in "0:15 left".
    if (rate > 0 && done < total) {
        const long left = long(double(total - done) / rate + 0.5);
        std::snprintf(text + n, sizeof text - size_t(n), "  %ld:%02ld left", left / 60, left % 60);
    }
    return text;
}

void ProgressLine::Update(uint64_t done, uint64_t total)
{
    const double now = m_clock();
    // m_total starts at UINT64_MAX, so the first report, even one with total 0, opens a stage.
    if (total != m_total || done < m_lastDone) {
        m_total = total;
        m_stageStart = now;
        m_stageDone = done;
    }
    m_lastDone = done;
    const bool worthShowing = (total ? total : done) >= m_shownFrom || now - m_stageStart >= kShownAfter;
    // The interval counts only while a line is shown; after Clear the next report worth showing is
    // drawn at once.
    if (!worthShowing || (m_shown && now - m_lastDraw < kRedrawEvery))
        return;
    const double seconds = now - m_stageStart;
    // `done` cannot be below m_stageDone, as a step back has just opened a new stage. At a stage's
    // first report no time has passed, and the rate is 0.
    const double rate = seconds > 0 ? double(done - m_stageDone) / seconds : 0;
    m_out << kStart << Text(done, total, rate) << kErase << std::flush;
    m_shown = true;
    m_lastDraw = now;
}

void ProgressLine::Clear()
{
    if (!m_shown)
        return;
    m_out << kStart << kErase << std::flush;
    m_shown = false;
}
