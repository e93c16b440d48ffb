// Text form of JSON numbers in the CSV.
//
// An integer (no fraction, no exponent) keeps all its digits as written,
// whatever its size; "-0" becomes "0". Any other number is written as
// "%.10g" gives it when that reads back as the same double, otherwise with
// the fewest digits from 11 to 17 that do. A number beyond the range of a
// double is written as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace NumberText {

// Room Write may need for a number of `size` bytes of text.
inline size_t MaxLength(size_t size)
{
    return size > 32 ? size : 32;
}
// The length of the text form when it is the start of the number's own
// text [begin, end), which is "-"? digits ("." digits)? as a JSON reader
// accepts it, `point` its decimal point (null for an integer): all of an
// integer but "-0"; a decimal of at most 15 significant digits (a double
// tells such decimals apart, so their own digits are the fewest that read
// back), not below 0.0001, less the zeros ending its fraction (and the
// point, when none of it is left), unless more than 10 digits before the
// point would then take the exponent form. 0 when the text form must be
// made. Inline: the reader asks it for every number it reads.
inline size_t VerbatimLength(const char* begin, const char* point, const char* end)
{
    if (!point)
        return end - begin == 2 && begin[0] == '-' && begin[1] == '0' ? 0 : size_t(end - begin);
    const char* digits = begin + (*begin == '-');
    const char* last = end;
    while (last[-1] == '0')
        --last;
    const size_t fraction = last > point ? size_t(last - point - 1) : 0;
    const size_t length = size_t((fraction ? last : point) - begin);
    if (*digits != '0') {
        const size_t whole = size_t(point - digits);
        return whole + fraction <= 15 && (whole <= 10 || fraction) ? length : 0;
    }
    // "0.000ddd": the leading zeros of the fraction are not significant.
    size_t zeros = 0;
    while (zeros < fraction && point[1 + zeros] == '0')
        ++zeros;
    return zeros == fraction || (zeros <= 3 && fraction - zeros <= 15) ? length : 0;
}

// Writes the text form at `out`; returns the end of what was written.
// With `ownDigits`, a number of 16 or 17 significant digits (as exporters
// write doubles) is written from its own digits, rounded to the fewest that
// read back, where that is proven, without being read and formatted anew,
// and counted there; the bytes are the same.
char* Write(char* out, std::string_view text, bool integer, uint64_t* ownDigits = nullptr);
void Append(std::string& out, std::string_view text, bool integer);
std::string Format(std::string_view text, bool integer);

}  // namespace NumberText
