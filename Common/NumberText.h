// Text form of JSON numbers in the CSV.
//
// An integer (no fraction, no exponent) keeps all its digits as written,
// whatever its size; "-0" becomes "0". Any other number is written as
// "%.10g" gives it when that reads back as the same double, otherwise with
// the fewest digits from 11 to 17 that do. A number beyond the range of a
// double is written as it stands.
#pragma once

#include <string>
#include <string_view>

namespace NumberText {

// Room Write may need for a number of `size` bytes of text.
inline size_t MaxLength(size_t size)
{
    return size > 32 ? size : 32;
}
// Writes the text form at `out`; returns the end of what was written.
char* Write(char* out, std::string_view text, bool integer);
void Append(std::string& out, std::string_view text, bool integer);
std::string Format(std::string_view text, bool integer);

}  // namespace NumberText
