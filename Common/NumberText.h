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

void Append(std::string& out, std::string_view text, bool integer);
std::string Format(std::string_view text, bool integer);

}  // namespace NumberText
