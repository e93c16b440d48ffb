#include "NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// "%.{p}g" of `value` that reads back as `value`, trying p = 10 first.
void AppendRoundTrip(std::string& out, double value)
{
    char buf[40];
    for (int p = 10; p <= 17; ++p) {
        int n = std::snprintf(buf, sizeof buf, "%.*g", p, value);
        if (std::strtod(buf, nullptr) == value || p == 17) {
            out.append(buf, size_t(n));
            return;
        }
    }
}

// Formats a decimal of at most 10 significant digits as "%.10g" would:
// `digits` are the significant digits without trailing zeros and `exp10` the
// power of ten of the first one.
void AppendShort(std::string& out, bool negative, std::string_view digits, int exp10)
{
    if (negative)
        out.push_back('-');
    if (exp10 < -4 || exp10 >= 10) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits.substr(1));
        }
        char buf[8];
        int e = exp10 < 0 ? -exp10 : exp10;
        int n = std::snprintf(buf, sizeof buf, "e%c%02d", exp10 < 0 ? '-' : '+', e);
        out.append(buf, size_t(n));
    } else if (exp10 < 0) {
        out.append("0.");
        out.append(size_t(-exp10 - 1), '0');
        out.append(digits);
    } else {
        const size_t intDigits = size_t(exp10) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits);
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits.substr(0, intDigits));
            out.push_back('.');
            out.append(digits.substr(intDigits));
        }
    }
}

// Splits a JSON number into sign, significant digits and the power of ten
// of the first digit. False when it has more than `maxDigits` significant
// digits or an exponent too large to handle here.
bool Decompose(std::string_view text, bool& negative, char* digits, size_t& count, int& exp10,
               size_t maxDigits)
{
    size_t i = 0;
    negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    count = 0;
    int pointPos = -1;        // digits before the point
    int leadingZeros = 0;     // zeros before the first significant digit
    int seen = 0;             // mantissa digits seen
    size_t lastNonZero = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            pointPos = seen;
            continue;
        }
        if (c == 'e' || c == 'E')
            break;
        ++seen;
        if (count == 0 && c == '0') {
            ++leadingZeros;
            continue;
        }
        if (count == maxDigits) {
            if (c != '0')
                return false;
            continue;  // trailing zeros beyond the limit are harmless
        }
        digits[count++] = c;
        if (c != '0')
            lastNonZero = count;
    }
    long exponent = 0;
    if (i < text.size()) {
        ++i;
        bool neg = false;
        if (text[i] == '+' || text[i] == '-')
            neg = text[i++] == '-';
        for (; i < text.size(); ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 100000)
                return false;
        }
        if (neg)
            exponent = -exponent;
    }
    if (pointPos < 0)
        pointPos = seen;
    count = lastNonZero;
    if (count == 0) {
        exp10 = 0;
        return true;
    }
    exp10 = int(pointPos - leadingZeros - 1 + exponent);
    return exp10 >= -300 && exp10 <= 300;
}

}  // namespace

void NumberText::Append(std::string& out, std::string_view text, bool integer)
{
    if (integer) {
        if (text == "-0")
            out.push_back('0');
        else
            out.append(text);
        return;
    }
    bool negative = false;
    char digits[10];
    size_t count = 0;
    int exp10 = 0;
    if (Decompose(text, negative, digits, count, exp10, 10)) {
        if (count == 0)
            out.append(negative ? "-0" : "0");
        else
            AppendShort(out, negative, std::string_view(digits, count), exp10);
        return;
    }
    std::string copy(text);
    errno = 0;
    double value = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(value)) {
        out.append(text);
        return;
    }
    AppendRoundTrip(out, value);
}

std::string NumberText::Format(std::string_view text, bool integer)
{
    std::string out;
    Append(out, text, integer);
    return out;
}
