/*
 * Estimates how wide a sheet's columns must be. Measure keeps the largest character count seen for
 * each column, and Width turns it into a width with margin and limits, so all measuring has to
 * come before the widths are asked for.
 */
#include "ColumnWidths.h"

#include <algorithm>

namespace {

constexpr double kMargin = 2;
constexpr double kBold = 1.1;
// Bytes of a cell's text looked at: enough for any text to reach the widest width.
constexpr size_t kMeasuredBytes = 4096;

// Whether the character `c` is drawn twice as wide as a Latin one.
bool Wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

double ColumnWidths::Characters(std::string_view text)
{
    double longest = 0;
    double line = 0;
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (lead == '\n') {
            longest = std::max(longest, line);
            line = 0;
            ++at;
            continue;
        }
        const size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // The mask strips the length bits from the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3
        // << 6) | 0x29 gives 0xE9. A character cut off at the end, as Measure's byte limit can
        // cause, still counts.
        char32_t c = bytes == 1 ? lead : lead & (0x7F >> bytes);
        for (size_t i = 1; i < bytes && at + i < text.size(); ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        line += Wide(c) ? 2 : 1;
        at += bytes;
    }
    // The last line has no line feed after it, so it is compared here.
    return std::max(longest, line);
}

void ColumnWidths::Measure(size_t column, std::string_view shown, bool bold)
{
    if (column >= m_widths.size())
        return;
    const double characters = Characters(shown.substr(0, kMeasuredBytes)) * (bold ? kBold : 1);
    m_widths[column] = std::max(m_widths[column], characters);
}

double ColumnWidths::Width(size_t column) const
{
    const double characters = column < m_widths.size() ? m_widths[column] : 0;
    // Ten bold characters give 10 * 1.1 + 2 = 13; four plain ones give 6, raised to 8.43. An
    // unknown column gets the narrowest width.
    return std::clamp(characters + kMargin, kNarrowest, kWidest);
}
