// Compares NumberText::Write with the formatting it replaced (snprintf and
// strtod in a loop, kept below as it was) on many millions of number texts:
// the forms random doubles print in, random decimals, powers of ten and two
// and their neighbours, subnormals, halfway points between doubles, long
// digit strings, the ends of the range, and doubles of everyday sizes in
// the forms exporters print them in. Each text is written twice, with and
// without numbers written from their own digits (`ownDigits`), and both
// are compared. Prints the count of each kind, how many were written from
// their own digits, and every difference (there must be none). With
// "plain", the old formatting is left out (several times faster): the
// numbers written from their own digits are compared with the text form
// made in full only.
//   tabulox-numbercheck [count, default 100000000] [threads, default 2] [old|plain, default old]
#include <array>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CopyBytes.h"
#include "NumberText.h"

namespace Old {

// The text form when it is the start of the text, as it was decided
// before: a plain decimal of at most 10 significant digits.
size_t VerbatimLength(const char* begin, const char* point, const char* end)
{
    if (!point)
        return end - begin == 2 && begin[0] == '-' && begin[1] == '0' ? 0 : size_t(end - begin);
    const char* digits = begin + (*begin == '-');
    const char* last = end;
    while (last[-1] == '0')
        --last;
    const size_t fraction = last > point ? size_t(last - point - 1) : 0;
    const size_t length = size_t((fraction ? last : point) - begin);
    if (*digits != '0')
        return size_t(point - digits) + fraction <= 10 ? length : 0;
    size_t zeros = 0;
    while (zeros < fraction && point[1 + zeros] == '0')
        ++zeros;
    return zeros == fraction || (zeros <= 3 && fraction - zeros <= 10) ? length : 0;
}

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

char* Write(char* out, std::string_view text, bool integer)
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

}  // namespace Old

namespace {

using Random = std::mt19937_64;

// A decimal: significant digits (the first not zero) and the power of ten
// of the first.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exp10 = 0;
};

int Uniform(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool Coin(Random& random, int percent = 50)
{
    return Uniform(random, 0, 99) < percent;
}

std::string Zeros(int n)
{
    return std::string(size_t(n > 0 ? n : 0), '0');
}

// The digits of `value` in scientific form: the shortest that read back
// when `precision` is 0.
Decimal DigitsOf(double value, int precision)
{
    char buffer[1100];
    const auto written = precision
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, size_t(written.ptr - buffer));
    const size_t e = text.find('e');
    Decimal d;
    d.negative = text[0] == '-';
    for (size_t i = d.negative; i < e; ++i) {
        if (text[i] != '.')
            d.digits += text[i];
    }
    // The text is not terminated: read the exponent within it only.
    const char* exponent = text.data() + e + 1;
    std::from_chars(exponent + (*exponent == '+'), text.data() + text.size(), d.exp10);
    return d;
}

// A JSON text of the decimal, in one of the forms a writer may choose: a
// plain decimal, digits with an exponent (point anywhere, 'e' or 'E', sign
// or not, leading zeros), leading zeros after "0.", trailing zeros, or an
// integer when it has no fraction.
std::string Render(const Decimal& d, Random& random)
{
    std::string text = d.negative ? "-" : "";
    const int size = int(d.digits.size());
    std::string digits = d.digits + (Coin(random, 15) ? Zeros(Uniform(random, 1, 5)) : "");
    const int form = Uniform(random, 0, 9);
    if (form < 4 && d.exp10 >= -30 && d.exp10 <= 40) {  // plain
        if (d.exp10 < 0) {
            text += "0.";
            text += Zeros(-d.exp10 - 1);
            text += digits;
        } else if (d.exp10 + 1 >= size && Coin(random, 30)) {
            text += d.digits + Zeros(d.exp10 + 1 - size);  // an integer
        } else {
            digits += Zeros(d.exp10 + 2 - int(digits.size()));
            text.append(digits, 0, size_t(d.exp10) + 1).append(".").append(digits, size_t(d.exp10) + 1);
        }
        return text;
    }
    int exponent = 0;
    if (form < 8) {  // d.ddd e x, the point anywhere in the digits
        const int before = Uniform(random, 1, int(digits.size()));
        text += digits.substr(0, size_t(before));
        if (before < int(digits.size()))
            text.append(".").append(digits, size_t(before));
        exponent = d.exp10 - (before - 1);
    } else {  // 0.000ddd e x
        const int zeros = Uniform(random, 0, 4);
        text += "0.";
        text += Zeros(zeros);
        text += digits;
        exponent = d.exp10 + zeros + 1;
    }
    text += Coin(random) ? 'e' : 'E';
    if (exponent < 0)
        text += '-';
    else if (Coin(random))
        text += '+';
    if (Coin(random, 5))
        text += Zeros(Uniform(random, 1, 3));
    text += std::to_string(std::abs(exponent));
    return text;
}

double RandomFinite(Random& random)
{
    for (;;) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            return value;
    }
}

// One of the decimals a program prints for `value`: its shortest digits,
// 17 digits, or digits to a random precision.
Decimal PrintedForm(double value, Random& random)
{
    const int choice = Uniform(random, 0, 2);
    return DigitsOf(value, choice == 0 ? 0 : choice == 1 ? 17 : Uniform(random, 1, 17));
}

// Random digits, from `fewest` to `most` of them, mostly near 1 in size
// but also well beyond the range of doubles either way.
Decimal RandomDigits(Random& random, int fewest, int most)
{
    Decimal d;
    d.negative = Coin(random);
    d.digits.resize(size_t(Uniform(random, fewest, most)));
    for (char& c : d.digits)
        c = char('0' + Uniform(random, 0, 9));
    d.digits[0] = char('1' + Uniform(random, 0, 8));
    d.exp10 = Coin(random) ? Uniform(random, -12, 20) : Uniform(random, -330, 315);
    return d;
}

// The exact decimal of a long double, at most 800 significant digits.
std::string Exact(long double value)
{
    char buffer[900];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 800);
    std::string text(buffer, written.ptr);
    const size_t e = text.find('e');
    const size_t last = text.find_last_not_of('0', e - 1);
    return text.substr(0, text[last] == '.' ? last : last + 1) + text.substr(e);
}

// Bumps the last significant digit of a scientific text up or down by one
// (a nine or zero stays), giving a decimal just off an exact one.
std::string Nudge(std::string text, Random& random)
{
    const size_t e = text.find('e');
    char& last = text[e - 1];
    if (Coin(random) ? last < '9' : last <= '0')
        ++last;
    else
        --last;
    return text;
}

double Neighbour(double value, int steps)
{
    for (; steps > 0; --steps)
        value = std::nextafter(value, HUGE_VAL);
    for (; steps < 0; ++steps)
        value = std::nextafter(value, -HUGE_VAL);
    return value;
}

enum Kind { RandomBits, RandomDecimal, Powers, Subnormal, Halfway, LongDigits, RoundsShort, Fixed, Everyday, kKinds };
const char* const kKindNames[kKinds] = {
    "forms of random doubles",    "random decimals of 1-17 digits", "powers of 10 and 2, neighbours",
    "subnormals and DBL_MIN",     "halfway points between doubles", "18-40 digit decimals",
    ">= 11 digits that round to <= 10", "fixed list (extremes, zeros, beyond the range)",
    "everyday doubles (1e-9 to 1e19), 15-17 digits",
};

// A double of the sizes data holds (1e-9 to 1e19), from a computation:
// a random fraction scaled, now and then a power of two or its neighbour.
double EverydayDouble(Random& random)
{
    const double scale = std::pow(10.0, Uniform(random, -9, 18));
    double value = scale * std::uniform_real_distribution<double>(1.0, 10.0)(random);
    if (Coin(random, 5))
        value = Neighbour(std::ldexp(1.0, Uniform(random, -30, 62)), Uniform(random, -2, 2));
    return Coin(random, 30) ? -value : value;
}

// Its digits as exporters print them: the shortest that read back, 17 or
// 16 digits, 15 (which may not read back), or the shortest with the last
// digit moved by one (which may still read back, then not as the nearest
// decimal of its length).
Decimal EverydayDigits(Random& random)
{
    const double value = EverydayDouble(random);
    const int choice = Uniform(random, 0, 9);
    Decimal d = DigitsOf(value, choice < 5 ? 0 : choice < 7 ? 17 : choice < 8 ? 16 : choice < 9 ? 15 : 0);
    if (choice == 9) {
        char& last = d.digits.back();
        last = last == '9' ? '8' : last == '0' ? '1' : char(last + (Coin(random) ? 1 : -1));
    }
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

std::string MakeText(Kind kind, Random& random)
{
    switch (kind) {
    case RandomBits:
        return Render(PrintedForm(RandomFinite(random), random), random);
    case RandomDecimal:
        return Render(RandomDigits(random, 1, 17), random);
    case Powers: {
        double value = Coin(random) ? std::ldexp(1.0, Uniform(random, -1074, 1023))
                                    : std::pow(10.0, Uniform(random, -323, 308));
        value = Neighbour(value, Uniform(random, -3, 3));
        if (Coin(random))
            value = -value;
        return Render(PrintedForm(value, random), random);
    }
    case Subnormal: {
        uint64_t bits = (random() >> Uniform(random, 12, 63)) | 1;
        if (Coin(random, 20))
            bits = 0x0010000000000000ULL + uint64_t(Uniform(random, -3, 3));  // DBL_MIN and next to it
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (Coin(random))
            value = -value;
        const int choice = Uniform(random, 0, 9);
        if (choice == 0)
            return Exact(value);
        if (choice == 1)
            return Nudge(Exact(value), random);
        if (choice == 2) {  // around where a text below DBL_MIN rounds to it without being tiny
            const long double bound = Coin(random) ? 0x1.fffffffffffff8p-1023L : 0x1.fffffffffffffp-1023L;
            const std::string exact = Exact(Coin(random) ? bound : -bound);
            return Coin(random) ? exact : Nudge(exact, random);
        }
        return Render(PrintedForm(value, random), random);
    }
    case Halfway: {
        const double value = std::fabs(RandomFinite(random));
        const double next = value < DBL_MAX ? Neighbour(value, 1) : Neighbour(value, -1);
        const long double half = ((long double)value + (long double)next) / 2;
        std::string exact = Exact(half);
        if (Coin(random))
            return exact;
        const size_t e = exact.find('e');
        const size_t keep = std::min(e, size_t(Uniform(random, 12, 30)));
        exact = exact.substr(0, keep) + exact.substr(e);  // a little below the halfway point
        return Coin(random) ? exact : Nudge(exact, random);
    }
    case LongDigits:
        return Render(RandomDigits(random, 18, 40), random);
    case RoundsShort: {
        Decimal d = RandomDigits(random, 1, 10);
        // Short digits and a tail: 0000..01 or 9999..9 pieces just off them.
        const int tail = Uniform(random, 1, 20);
        if (Coin(random))
            d.digits += Zeros(Uniform(random, 1, 10)) + std::to_string(Uniform(random, 1, 9));
        else if (d.digits.back() != '0') {
            --d.digits.back();
            d.digits += std::string(size_t(tail), '9');
        }
        d.exp10 = Coin(random, 70) ? Uniform(random, -8, 15) : Uniform(random, -320, 310);
        return Render(d, random);
    }
    case Everyday:
        return Render(EverydayDigits(random), random);
    case Fixed:
    case kKinds:
        break;
    }
    return "0";
}

const char* const kFixedTexts[] = {
    "0.0", "-0.0", "0e0", "-0e-0", "0.000e+999", "0e999999", "-0e999999", "0.0e-999999", "0e0000000000000000000001",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "-1.7976931348623157e308",
    "1.79769313486231570815e308", "1.797693134862315807e308", "179769313486231580793728971405301e276",
    "1e308", "1e309", "-1e309", "1e400", "-1e400", "1e99999", "1e100001", "1E+100001", "123456789012e999999",
    "2.2250738585072014e-308", "2.2250738585072013e-308", "2.2250738585072012e-308", "2.2250738585072011e-308",
    "2.225073858507201e-308", "2.2250738585072e-308", "-2.2250738585072012e-308", "4.9406564584124654e-324",
    "5e-324", "-5e-324", "4.9e-324", "3e-324", "2.5e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
    "2e-324", "1e-324", "1e-400", "-1e-400", "1e-99999", "1e-100001", "1e-310", "1.5e-310", "1e-300", "1e-301",
    "1.23456789012e-305", "9007199254740993", "9007199254740993.0", "9007199254740993e0", "1e23", "1.0e23",
    "8.41e21", "0.1", "0.30000000000000004", "0.3000000000000000444", "0.1e1", "100000000000000000000000.0",
    "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001e100",
    "0.0000000001e-299", "0.00000000000000000000000000001e-290", "1e-5", "1e-4", "1e9", "1e10", "1e16", "1e17",
    "123456789012345678901234567890e-50", "12345678901e-315", "7.2057594037927933e16", "72057594037927933.0",
    "1234567890123456.75", "1234567890123456.25", "2251799813685247.75", "4503599627370495.5", "9007199254740992.0",
    "1.152921504606847e18", "1152921504606846976.0", "4.0564819207303341e31", "8.988465674311579e307",
    "1.4916681462400413e-154", "1.1102230246251565e-16", "2.220446049250313e-16", "0.5e-323",
};

std::string Describe(std::string_view text)
{
    return text.size() > 120 ? std::string(text.substr(0, 60)) + "..." + std::string(text.substr(text.size() - 50))
                             : std::string(text);
}

struct Counts {
    std::array<uint64_t, kKinds> texts{};
    std::array<uint64_t, kKinds> verbatim{};   // written as they stand
    std::array<uint64_t, kKinds> ownDigits{};  // written from their own digits, proven shortest
    uint64_t mismatches = 0;
};

std::mutex printLock;

void Check(const std::string& text, Kind kind, bool withOld, Counts& counts)
{
    const bool integer = text.find_first_of(".eE") == std::string::npos;
    std::vector<char> oldOut(NumberText::MaxLength(text.size()));
    std::vector<char> newOut(oldOut.size());
    const std::string_view actual(newOut.data(),
                                  size_t(NumberText::Write(newOut.data(), text, integer) - newOut.data()));
    const std::string_view expected =
        withOld ? std::string_view(oldOut.data(), size_t(Old::Write(oldOut.data(), text, integer) - oldOut.data()))
                : actual;
    std::vector<char> ownOut(oldOut.size());
    uint64_t own = 0;
    const std::string_view fast(ownOut.data(),
                                size_t(NumberText::Write(ownOut.data(), text, integer, &own) - ownOut.data()));
    ++counts.texts[kind];
    counts.verbatim[kind] += actual == text;
    counts.ownDigits[kind] += own;
    if (expected != actual || fast != actual) {
        ++counts.mismatches;
        std::lock_guard<std::mutex> lock(printLock);
        if (counts.mismatches <= 20)
            std::printf("DIFFERENT %s: old %s new %s own digits %s\n", Describe(text).c_str(),
                        Describe(expected).c_str(), Describe(actual).c_str(), Describe(fast).c_str());
    }
}

// Shares of the kinds (relative).
const int kShares[kKinds] = {34, 22, 10, 8, 8, 6, 12, 0, 15};

void Run(uint64_t count, unsigned seed, bool withOld, Counts& counts)
{
    Random random(seed);
    std::discrete_distribution<int> pick(std::begin(kShares), std::end(kShares));
    for (uint64_t i = 0; i < count; ++i) {
        const Kind kind = Kind(pick(random));
        Check(MakeText(kind, random), kind, withOld, counts);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const unsigned threads = argc > 2 ? unsigned(std::atoi(argv[2])) : 2;
    const bool withOld = argc <= 3 || std::strcmp(argv[3], "plain") != 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<Counts> counts(threads + 1);
    for (const std::string text : kFixedTexts) {
        Check(text, Fixed, withOld, counts[threads]);
        if (text[0] != '-')
            Check(std::string("-").append(text), Fixed, withOld, counts[threads]);
    }
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(Run, count / threads + (t < count % threads), 14 + t, withOld, std::ref(counts[t]));
    for (auto& worker : workers)
        worker.join();
    Counts total;
    for (const Counts& c : counts) {
        for (int k = 0; k < kKinds; ++k) {
            total.texts[k] += c.texts[k];
            total.verbatim[k] += c.verbatim[k];
            total.ownDigits[k] += c.ownDigits[k];
        }
        total.mismatches += c.mismatches;
    }
    uint64_t all = 0;
    for (int k = 0; k < kKinds; ++k) {
        std::printf("%-48s %11llu texts, %11llu written as they stand, %11llu from their own digits\n",
                    kKindNames[k], (unsigned long long)total.texts[k], (unsigned long long)total.verbatim[k],
                    (unsigned long long)total.ownDigits[k]);
        all += total.texts[k];
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu texts, %llu different (%s), %.1f s on %u threads\n", (unsigned long long)all,
                (unsigned long long)total.mismatches,
                withOld ? "the old formatting, in full, from their own digits" : "in full, from their own digits",
                seconds, threads);
    return total.mismatches ? 1 : 0;
}
