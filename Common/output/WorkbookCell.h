// WorkbookCell: the Excel cell one cell of the table becomes, decided from
// the cell's CSV text as the table's lines hold it (quoted text, a bare
// number, true, false, null, or nothing), so that the workbook carries
// what the CSV says and Excel changes none of it:
//
// - a number is a number when Excel keeps it exactly: an integer of at most
//   15 digits, any other number of at most 15 significant digits, either
//   within the range of Excel's numbers (0, or a magnitude from the smallest
//   normal double to 9.99999999999999e307); else it is text holding exactly
//   the CSV's text, so ids of 16 and more digits and 17-digit doubles are
//   never rounded (element numbers are numbers like any other);
// - true and false are booleans; null and a missing cell are empty;
// - text is text, never a formula, whatever it starts with; an empty text
//   is an empty cell (Excel has no other). Text that would read as one of
//   Excel's escapes ("_x0041_" is "A" to Excel) has its '_' written as
//   "_x005F_", so it reads back as it was; control characters are the
//   writer's to escape. Text longer than Excel's 32,767 characters (UTF-16
//   units, counted as written) is cut there, on a character's boundary.
//
// Every workbook writer types its cells here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class WorkbookCell {
public:
    enum class Kind { Empty, Number, Boolean, Text };

    // The most characters (UTF-16 units) a cell holds.
    static constexpr size_t kMaxText = 32767;

    // Types `csv`, one cell's text as the table's lines hold it. The text
    // of a text cell is a view into `csv` or, when it had to be changed
    // (quotes undoubled, escapes guarded, cut), into `scratch`.
    static WorkbookCell Of(std::string_view csv, std::string& scratch);

    // Whether Excel keeps the number `text` (a JSON number as the CSV
    // writes it) exactly; its value then in `value`.
    static bool ExactNumber(std::string_view text, double& value);

    // The longest start of `text` (UTF-8) of at most `units` UTF-16 units,
    // whole characters only.
    static std::string_view Cut(std::string_view text, size_t units);

    Kind kind = Kind::Empty;
    double number = 0;
    bool boolean = false;
    std::string_view text;  // a text cell's, as it is to be written
    bool cut = false;       // the text was longer than kMaxText

private:
    static WorkbookCell Text(std::string_view body, std::string& scratch);
};
