// ColumnWidths: the widths of a sheet's columns, fitted to the text the
// header and the first rows show: the longest line of a cell's text, in
// characters (those of East Asian scripts, drawn twice as wide, count
// two; bold ones a tenth more), plus a margin, between Excel's default
// width and kWidest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class ColumnWidths {
public:
    // Data rows measured after the header.
    static constexpr uint64_t kRowsMeasured = 100;
    static constexpr double kNarrowest = 8.43;
    static constexpr double kWidest = 60;

    explicit ColumnWidths(size_t columns) : m_widths(columns, 0) {}

    // Takes the text that `column` shows in one of its cells into account.
    void Measure(size_t column, std::string_view shown, bool bold = false);
    double Width(size_t column) const;

    // The width of the longest line of `text` (UTF-8), in characters.
    static double Characters(std::string_view text);

private:
    std::vector<double> m_widths;  // of the widest text measured, in characters
};
