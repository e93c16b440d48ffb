#include "NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CopyBytes.h"

namespace {

char* Put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// "%.{p}g" of `value` that reads back as `value`, trying p = 10 first.
char* WriteRoundTrip(char* out, double value)
{
    char buf[40];
    int n = 0;
    for (int p = 10; p <= 17; ++p) {
        n = std::snprintf(buf, sizeof buf, "%.*g", p, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    return Put(out, std::string_view(buf, size_t(n)));
}

// Formats a decimal of at most 10 significant digits as "%.10g" would:
// `digits` are the significant digits without trailing zeros and `exp10` the
// power of ten of the first one.
char* WriteShort(char* out, bool negative, std::string_view digits, int exp10)
{
    if (negative)
        *out++ = '-';
    if (exp10 < -4 || exp10 >= 10) {
        *out++ = digits[0];
        if (digits.size() > 1) {
            *out++ = '.';
            out = Put(out, digits.substr(1));
        }
        *out++ = 'e';
        *out++ = exp10 < 0 ? '-' : '+';
        const int e = exp10 < 0 ? -exp10 : exp10;
        if (e >= 100)
            *out++ = char('0' + e / 100);
        *out++ = char('0' + e / 10 % 10);
        *out++ = char('0' + e % 10);
    } else if (exp10 < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = exp10 + 1; i < 0; ++i)
            *out++ = '0';
        out = Put(out, digits);
    } else {
        const size_t intDigits = size_t(exp10) + 1;
        if (digits.size() <= intDigits) {
            out = Put(out, digits);
            for (size_t i = digits.size(); i < intDigits; ++i)
                *out++ = '0';
        } else {
            out = Put(out, digits.substr(0, intDigits));
            *out++ = '.';
            out = Put(out, digits.substr(intDigits));
        }
    }
    return out;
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

// The decimal point of a plain number ("-"? digits ("." digits)?) that
// ScanNumber would accept, null for an integer; `plain` false when the
// text is no such number (an exponent, say).
const char* PlainPoint(std::string_view text, bool& plain)
{
    size_t i = text.size() && text[0] == '-' ? 1 : 0;
    const size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    plain = i > intStart && (i == intStart + 1 || text[intStart] != '0');
    if (!plain || i == text.size())
        return nullptr;
    const size_t point = i++;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    plain = text[point] == '.' && i == text.size() && i > point + 1;
    return text.data() + point;
}

}  // namespace

char* NumberText::Write(char* out, std::string_view text, bool integer)
{
    // The common forms are copied as they stand, inline: they are short.
    if (integer)
        return text == "-0" ? Put(out, "0") : CopyBytes(out, text.data(), text.size());
    bool plain = false;
    const char* point = PlainPoint(text, plain);
    if (const size_t length = plain && point ? VerbatimLength(text.data(), point, text.data() + text.size()) : 0)
        return CopyBytes(out, text.data(), length);
    bool negative = false;
    char digits[10];
    size_t count = 0;
    int exp10 = 0;
    if (Decompose(text, negative, digits, count, exp10, 10)) {
        if (count == 0)
            return Put(out, negative ? "-0" : "0");
        return WriteShort(out, negative, std::string_view(digits, count), exp10);
    }
    std::string copy(text);
    errno = 0;
    double value = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(value))
        return Put(out, text);
    return WriteRoundTrip(out, value);
}

void NumberText::Append(std::string& out, std::string_view text, bool integer)
{
    const size_t start = out.size();
    out.resize(start + MaxLength(text.size()));
    char* end = Write(out.data() + start, text, integer);
    out.resize(size_t(end - out.data()));
}

std::string NumberText::Format(std::string_view text, bool integer)
{
    std::string out;
    Append(out, text, integer);
    return out;
}
