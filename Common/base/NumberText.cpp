#include "NumberText.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <fast_float/fast_float.h>

#include "ByteScan.h"
#include "CopyBytes.h"

namespace {

// Significant digits of a decimal that a double always tells apart.
constexpr size_t kExactDigits = 15;

char* Put(char* out, std::string_view text)
{
    return CopyBytes(out, text.data(), text.size());
}

// Lays out a number as "%.{precision}g" does: `digits` are its significant
// digits without trailing zeros, at most `precision` of them, and `exp10` the
// power of ten of the first one.
char* WriteDigits(char* out, bool negative, std::string_view digits, int exp10, int precision)
{
    if (negative)
        *out++ = '-';
    if (exp10 < -4 || exp10 >= precision) {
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
    exp10 = count ? int(pointPos - leadingZeros - 1 + exponent) : 0;
    return true;
}

// The decimal point of a plain number ("-"? digits ("." digits)?) that
// ScanNumber would accept, null for an integer; `plain` false when the
// text is no such number (an exponent, say).
const char* PlainPoint(std::string_view text, bool& plain)
{
    const char* end = text.data() + text.size();
    const char* digits = text.data() + (text.size() && text[0] == '-');
    const char* point = ByteScan::SkipDigits(digits, end);
    plain = point > digits && (point == digits + 1 || *digits != '0');
    if (!plain || point == end)
        return nullptr;
    const char* last = ByteScan::SkipDigits(point + 1, end);
    plain = *point == '.' && last == end && last > point + 1;
    return point;
}

// The count of significant digits of a plain number with a point, from
// its first digit not zero to its last.
size_t SignificantCount(std::string_view text, const char* point)
{
    const char* first = text.data() + (text[0] == '-');
    const char* last = text.data() + text.size() - 1;
    while (first < last && (*first == '0' || *first == '.'))
        ++first;
    while (last > first && (*last == '0' || *last == '.'))
        --last;
    return size_t(last - first + 1) - (first < point && point < last);
}

// The significant digits of a decimal text, without the zeros before and
// after them, and the power of ten of the first (0 for a zero).
std::string Significant(std::string_view text, long long& exp10)
{
    std::string digits;
    long long beforePoint = 0;  // digits before the point, leading zeros too
    long long leadingZeros = 0;
    bool point = false;
    size_t i = text.size() && text[0] == '-' ? 1 : 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        if (!point)
            ++beforePoint;
        if (digits.empty() && text[i] == '0')
            ++leadingZeros;
        else
            digits += text[i];
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    long long exponent = 0;
    bool negative = false;
    if (i < text.size()) {
        ++i;  // the 'e'
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
    }
    for (; i < text.size(); ++i) {
        if (exponent < 1'000'000'000'000)  // far beyond any double either way
            exponent = exponent * 10 + (text[i] - '0');
    }
    exp10 = digits.empty() ? 0 : beforePoint - leadingZeros - 1 + (negative ? -exponent : exponent);
    return digits;
}

// The sign of |text| - x, exactly: x > 0 in full, all its digits written out.
int CompareMagnitude(std::string_view text, long double x)
{
    // Below the smallest normal double and with at most 64 significant bits,
    // x has fewer than 800 significant digits.
    char exact[832];
    const auto written = std::to_chars(exact, exact + sizeof exact, x, std::chars_format::scientific, 800);
    long long textExp10 = 0;
    long long exactExp10 = 0;
    const std::string textDigits = Significant(text, textExp10);
    const std::string exactDigits = Significant(std::string_view(exact, size_t(written.ptr - exact)), exactExp10);
    if (textDigits.empty())
        return -1;
    if (textExp10 != exactExp10)
        return textExp10 < exactExp10 ? -1 : 1;
    return textDigits.compare(exactDigits);
}

// Whether `text`, which from_chars read as `value` without a range error,
// is still beyond the range of a double as the C library's strtod has
// always judged it. from_chars reports an overflow and a nonzero text read
// as zero; strtod (glibc on x86-64) also any other result below the
// smallest normal double that is not exact, where a text counts as below
// it when it still is after rounding to 53 bits with an unbounded exponent.
bool Underflows(std::string_view text, double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude > DBL_MIN || magnitude == 0)
        return false;
    // A subnormal double m * 2^-(1074 - a), m odd and a < 52, ends in a 5
    // at decimal place 1074 - a, and its first digit is at place 308 or
    // after: a text of fewer than 716 characters is not all of it.
    if (magnitude < DBL_MIN)
        return text.size() < 716 || CompareMagnitude(text, magnitude) != 0;
    // The smallest normal double, rounded up from a tiny text below the
    // point halfway between it and the 53-bit number below it.
    static_assert(std::numeric_limits<long double>::digits > DBL_MANT_DIG);
    constexpr long double kTinyBelow = 0x1.fffffffffffff8p-1023L;
    return CompareMagnitude(text, kTinyBelow) < 0;
}

// `value` in scientific form as to_chars writes it, with the shortest
// digits that read back as `value`, or with `precision` digits.
std::string_view Scientific(char (&buffer)[32], double value, int precision = 0)
{
    const auto written = precision
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string_view(buffer, size_t(written.ptr - buffer));
}

// The significant digits of a positive double, without trailing zeros, and
// the power of ten of the first.
struct Digits {
    char chars[17];
    size_t count = 0;
    int exp10 = 0;

    std::string_view View() const { return std::string_view(chars, count); }
    bool operator==(const Digits& other) const { return exp10 == other.exp10 && View() == other.View(); }
};

// Splits to_chars' scientific form of a positive number, "d.ddde+xx".
Digits Split(std::string_view scientific)
{
    Digits d;
    const size_t e = scientific.find('e');
    d.chars[d.count++] = scientific[0];
    if (e > 2) {
        CopyBytes(d.chars + 1, scientific.data() + 2, e - 2);
        d.count = e - 1;
    }
    while (d.chars[d.count - 1] == '0' && d.count > 1)
        --d.count;
    for (size_t i = e + 2; i < scientific.size(); ++i)
        d.exp10 = d.exp10 * 10 + (scientific[i] - '0');
    if (scientific[e + 1] == '-')
        d.exp10 = -d.exp10;
    return d;
}

bool ReadsBack(std::string_view text, double value)
{
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back == value;
}

// "%.{p}g" of a finite `value` for the least p from 10 to 17 that reads
// back as `value`.
char* WriteRoundTrip(char* out, double value)
{
    if (value == 0)
        return Put(out, std::signbit(value) ? "-0" : "0");
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    char text[32];
    Digits shortest;
    int precision = 10;
    // A normal double is precise to more than 10 digits: when its shortest
    // digits that read back are at most 10, they are the 10 that "%.10g"
    // rounds it to, less trailing zeros; else no fewer digits read back.
    // A subnormal one is less precise and takes every precision from 10.
    if (std::fpclassify(magnitude) == FP_NORMAL) {
        shortest = Split(Scientific(text, magnitude));
        if (shortest.count <= 10)
            return WriteDigits(out, negative, shortest.View(), shortest.exp10, 10);
        precision = int(shortest.count);
        // The shortest digits are the closest of their length that read
        // back, and what reads back reaches as far below the double as
        // above it: they are the digits correctly rounded to their length.
        // Not so at a power of two, where the double below is closer than
        // the one above: digits rounded down may then fail to read back
        // where the shortest ones, above, do; the search settles it.
        if (std::bit_cast<uint64_t>(magnitude) << 12)
            return WriteDigits(out, negative, shortest.View(), shortest.exp10, precision);
    }
    for (;; ++precision) {
        const std::string_view rounded = Scientific(text, magnitude, precision);
        const Digits digits = Split(rounded);
        if (precision == 17 || digits == shortest || ReadsBack(rounded, magnitude))
            return WriteDigits(out, negative, digits.View(), digits.exp10, precision);
    }
}

constexpr uint64_t kPow10[] = {1,
                               10,
                               100,
                               1000,
                               10000,
                               100000,
                               1000000,
                               10000000,
                               100000000,
                               1000000000,
                               10000000000,
                               100000000000,
                               1000000000000,
                               10000000000000,
                               100000000000000,
                               1000000000000000,
                               10000000000000000,
                               100000000000000000};

// The bits of the double nearest to w * 10^q, as fast_float's core rounds
// it without a text to read; false in the rare case it cannot tell cheaply.
bool NearestDouble(uint64_t w, int q, uint64_t& bits)
{
    const fast_float::adjusted_mantissa nearest =
        fast_float::compute_float<fast_float::binary_format<double>>(q, w);
    if (nearest.power2 < 0)
        return false;
    bits = nearest.mantissa | uint64_t(nearest.power2) << 52;
    return true;
}

// x * 10^p for a normal double x, exactly: x = m * 2^-shift and m * 10^p
// fits in 128 bits for p up to 22, so x * 10^p = scaled / 2^shift.
struct ScaledDouble {
    using Wide = unsigned __int128;

    ScaledDouble(uint64_t bits, int p)
    {
        const Wide pow10 = p <= 17 ? Wide(kPow10[p]) : Wide(kPow10[p - 11]) * kPow10[11];
        const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | uint64_t(1) << 52;
        shift = 1075 - int(bits >> 52);
        scaled = m * pow10;
    }

    // The integer nearest to it: false at a tie or beyond 64 bits.
    bool Nearest(uint64_t& nearest) const
    {
        if (shift <= 0) {
            if (shift <= -8 || (scaled << -shift) >> 64)
                return false;
            nearest = uint64_t(scaled << -shift);
            return true;
        }
        const Wide half = scaled + (Wide(1) << (shift - 1));  // + 1/2, times 2^shift
        if ((half & ((Wide(1) << shift) - 1)) == 0 || (half >> shift) >> 64)
            return false;
        nearest = uint64_t(half >> shift);
        return true;
    }

    // Whether it lies above w (1), below it (-1) or is w (0); 2 when that
    // cannot be told cheaply. Asked once Nearest has found it near w.
    int Side(uint64_t w) const
    {
        if (shift <= 0) {
            if (shift <= -8)
                return 2;
            const Wide whole = scaled << -shift;
            return whole > w ? 1 : whole < w ? -1 : 0;
        }
        if (shift >= 128)
            return 2;
        const Wide whole = scaled >> shift;
        if (whole != w)
            return whole > w ? 1 : -1;
        return (scaled & ((Wide(1) << shift) - 1)) != 0 ? 1 : 0;
    }

    Wide scaled;
    int shift;
};

// A JSON number's text as w * 10^q: `count` significant digits (w, and
// their characters), without the zeros before and after them.
struct DecimalText {
    uint64_t w = 0;
    int q = 0;
    size_t count = 0;
    bool negative = false;
    char text[48];      // the digits before and after the point, side by side
    size_t first = 0;   // where the significant ones start in `text`

    const char* Digits() const { return text + first; }
    // Puts another number of as many digits in place of w; false when it
    // has other than `count` digits.
    bool Replace(uint64_t other)
    {
        if (other < kPow10[count - 1] || other >= kPow10[count])
            return false;
        w = other;
        for (size_t i = count; i-- > 0; other /= 10)
            text[first + i] = char('0' + other % 10);
        return true;
    }
};

// Eight digits' value, read at once (the bytes are known to be digits).
uint64_t EightDigits(const char* text)
{
    uint64_t v;
    std::memcpy(&v, text, sizeof v);
    v -= 0x3030303030303030;
    v = v * 10 + (v >> 8);  // pairs of digits
    v = ((v & 0x000000FF000000FF) * (100 + (uint64_t(1000000) << 32)) +
         ((v >> 16) & 0x000000FF000000FF) * (1 + (uint64_t(10000) << 32))) >>
        32;
    return v;
}

// Reads a number's text, as the JSON reader took it (so it is well
// formed), when it has 16 or 17 significant digits and is not too long.
bool ReadDecimal(std::string_view text, DecimalText& d)
{
    const char* p = text.data();
    const char* end = p + text.size();
    d.negative = *p == '-';
    p += d.negative;
    const char* wholeEnd = ByteScan::SkipDigits(p, end);
    const char* fraction = wholeEnd;
    const char* fractionEnd = wholeEnd;
    if (fraction < end && *fraction == '.')
        fractionEnd = ByteScan::SkipDigits(++fraction, end);
    const size_t wholeSize = size_t(wholeEnd - p);
    const size_t fractionSize = size_t(fractionEnd - fraction);
    if (wholeSize + fractionSize > sizeof d.text)
        return false;
    int q = -int(fractionSize);
    if (fractionEnd < end) {  // the exponent
        const char* e = fractionEnd + 1;
        const bool negativeExponent = *e == '-';
        e += *e == '-' || *e == '+';
        int exponent = 0;
        for (; e < end; ++e)
            exponent = exponent < 100000 ? exponent * 10 + (*e - '0') : exponent;
        q += negativeExponent ? -exponent : exponent;
    }
    char* digits = d.text;
    CopyBytes(digits, p, wholeSize);
    CopyBytes(digits + wholeSize, fraction, fractionSize);
    const char* first = digits;
    const char* last = digits + wholeSize + fractionSize;
    while (first < last && *first == '0')
        ++first;
    while (last > first && last[-1] == '0')
        --last;
    q += int(digits + wholeSize + fractionSize - last);
    d.count = size_t(last - first);
    if (d.count < 16 || d.count > 17)
        return false;
    d.first = size_t(first - digits);
    d.w = EightDigits(first) * 100000000 + EightDigits(first + 8);
    if (d.count == 17)
        d.w = d.w * 10 + uint64_t(first[16] - '0');
    d.q = q;
    return true;
}

// A number's digits rounded to fewer, and whether they read back.
struct Rounded {
    enum Result { No, Yes, Unsure } result = Unsure;
    size_t keep = 0;   // digits kept
    bool up = false;   // the last kept digit raised
};

// The decimal d, the one of its length nearest to the double x of `bits`,
// rounded to `keep` digits. x lies within half a unit of d's last digit,
// so rounding d rounds x the same way unless the digits dropped are
// exactly half a unit of the kept ones: then x rounds up when it lies
// above d (`side` 1), down when below (-1), and it is unsure when x is d.
Rounded RoundTo(const DecimalText& d, size_t keep, uint64_t bits, int side)
{
    Rounded r;
    r.keep = keep;
    const uint64_t unit = kPow10[d.count - keep];
    const uint64_t dropped = d.w % unit;
    if (dropped == unit / 2 && side != 1 && side != -1)
        return r;
    r.up = dropped == unit / 2 ? side == 1 : dropped > unit / 2;
    uint64_t back = 0;
    if (NearestDouble(d.w / unit + r.up, d.q + int(d.count - keep), back))
        r.result = back == bits ? Rounded::Yes : Rounded::No;
    return r;
}

// Writes d's digits as rounded, laid out as "%.{precision}g".
char* WriteRounded(char* out, const DecimalText& d, const Rounded& r, int precision)
{
    char digits[sizeof d.text];
    CopyBytes(digits, d.Digits(), r.keep);
    int exp10 = d.q + int(d.count) - 1;
    size_t size = r.keep;
    if (r.up) {
        size_t i = size;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {  // all nines: a power of ten
            digits[0] = '1';
            size = 1;
            ++exp10;
        } else {
            ++digits[i - 1];
        }
    }
    while (size > 1 && digits[size - 1] == '0')
        --size;
    return WriteDigits(out, d.negative, std::string_view(digits, size), exp10, precision);
}

// The text form of a number of 16 or 17 significant digits, w * 10^q with
// q from -22 to 0 (numbers from about 1e-7 up), made from the decimal of
// that length nearest to its double x: w itself as "%.17g" and the
// shortest forms print it, else found exactly. When x is no power of two
// what reads back as x lies around it evenly, so the decimal of k digits
// nearest to x, w rounded, reads back when any of k digits does, and
// rounded to fewer digits still when it does. The fewest digits that read
// back are found by rounding w: for the shortest forms one digit fewer
// already does not. Null when anything is unsure: the number is then
// read and formatted in full.
char* WriteOwnDigits(char* out, std::string_view text)
{
    DecimalText d;
    if (!ReadDecimal(text, d) || d.q > 0 || d.q < -22)
        return nullptr;
    uint64_t x = 0;
    uint64_t nearest = 0;
    if (!NearestDouble(d.w, d.q, x) || !(x << 12))
        return nullptr;
    const ScaledDouble scaled(x, -d.q);
    if (!scaled.Nearest(nearest))
        return nullptr;
    // Digits that read back as x but are not the nearest of their length
    // (not printed from x): the nearest ones take their place.
    if (nearest != d.w && !d.Replace(nearest))
        return nullptr;
    const int side = scaled.Side(d.w);
    const Rounded shorter = RoundTo(d, d.count - 1, x, side);
    if (shorter.result == Rounded::No)
        return WriteDigits(out, d.negative, std::string_view(d.Digits(), d.count), d.q + int(d.count) - 1,
                           int(d.count));
    if (shorter.result == Rounded::Unsure)
        return nullptr;
    // Fewer digits read back: mostly one fewer ("%.17g" of a double whose
    // shortest form has 16), or at most 10 ("%.10g"); else the fewest
    // from 11 are searched for.
    const Rounded second = RoundTo(d, d.count - 2, x, side);
    if (second.result != Rounded::Yes)
        return second.result == Rounded::No ? WriteRounded(out, d, shorter, int(shorter.keep)) : nullptr;
    Rounded fewest = RoundTo(d, 10, x, side);
    if (fewest.result != Rounded::No)
        return fewest.result == Rounded::Yes ? WriteRounded(out, d, fewest, 10) : nullptr;
    size_t no = 10;
    fewest = second;
    while (fewest.result == Rounded::Yes && fewest.keep - no > 1) {
        const Rounded r = RoundTo(d, (no + fewest.keep) / 2, x, side);
        if (r.result == Rounded::No)
            no = r.keep;
        else
            fewest = r;
    }
    return fewest.result == Rounded::Yes ? WriteRounded(out, d, fewest, int(fewest.keep)) : nullptr;
}

}  // namespace

char* NumberText::Write(char* out, std::string_view text, bool integer, uint64_t* ownDigits)
{
    // The common forms are copied as they stand, inline: they are short.
    if (integer)
        return text == "-0" ? Put(out, "0") : CopyBytes(out, text.data(), text.size());
    // Numbers the reader did not take as they stand are mostly of 16 or
    // 17 digits: tried first, they are read once.
    if (ownDigits) {
        if (char* end = WriteOwnDigits(out, text)) {
            ++*ownDigits;
            return end;
        }
    }
    bool plain = false;
    const char* point = PlainPoint(text, plain);
    if (const size_t length = plain && point ? VerbatimLength(text.data(), point, text.data() + text.size()) : 0)
        return CopyBytes(out, text.data(), length);
    // Up to 15 digits, well inside the range of doubles, the text itself has
    // the digits the rule gives: distinct decimals of 15 digits or fewer
    // read as distinct doubles, so none with fewer digits than the text
    // reads back as it does, and its own digits are the ones the double
    // rounds to at their count. (A plain number with more digits is seen at
    // a glance: most numbers of full precision are written so.)
    bool negative = false;
    char digits[kExactDigits];
    size_t count = 0;
    int exp10 = 0;
    const bool mayBeExact = !(plain && point) || SignificantCount(text, point) <= kExactDigits;
    if (mayBeExact && Decompose(text, negative, digits, count, exp10, kExactDigits) && exp10 >= -300 &&
        exp10 <= 300) {
        if (count == 0)
            return Put(out, negative ? "-0" : "0");
        return WriteDigits(out, negative, std::string_view(digits, count), exp10, count > 10 ? int(count) : 10);
    }
    double value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc() || Underflows(text, value))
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
