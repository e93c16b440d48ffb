// The text form of numbers that are not written as they stand: the cases
// where the round trip is hard, and a sweep over generated number texts
// against the same rule carried out with the C library (snprintf, strtod).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "NumberText.h"

namespace {

bool IsInteger(const std::string& text)
{
    return text.find_first_of(".eE") == std::string::npos;
}

// The text form, the rule carried out with the C library: an integer as it
// stands but "-0"; a number strtod finds beyond the range of a double as it
// stands; else "%.{p}g" for the least p from 10 to 17 that reads back.
std::string LibraryForm(const std::string& text)
{
    if (IsInteger(text))
        return text == "-0" ? "0" : text;
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE)
        return text;
    char form[40];
    for (int precision = 10; precision <= 17; ++precision) {
        std::snprintf(form, sizeof form, "%.*g", precision, value);
        if (std::strtod(form, nullptr) == value)
            break;
    }
    return form;
}

void ExpectForm(const std::string& text, const std::string& expected)
{
    EXPECT_EQ(NumberText::Format(text, IsInteger(text)), expected) << text;
    EXPECT_EQ(LibraryForm(text), expected) << text << " (the C library)";
}

TEST(NumberText, HardRoundTrips)
{
    const std::pair<const char*, const char*> cases[] = {
        // Powers of two whose shortest digits read back where the correctly
        // rounded ones of that length fall below: one digit more.
        {"5.9604644775390625e-8", "5.9604644775390625e-08"},
        {"0.000000059604644775390625", "5.9604644775390625e-08"},
        {"5.960464477539063e-08", "5.9604644775390625e-08"},
        {"5.6843418860808015e-14", "5.6843418860808015e-14"},
        {"618970019642690137449562112.0", "6.1897001964269014e+26"},
        {"6.189700196426902e26", "6.1897001964269014e+26"},
        {"7.120236347223045e-307", "7.1202363472230444e-307"},
        // Powers of two and their neighbours.
        {"9007199254740992.0", "9007199254740992"},
        {"9007199254740993.0", "9007199254740992"},
        {"9007199254740993e0", "9007199254740992"},
        {"9007199254740993", "9007199254740993"},
        {"9007199254740991.0", "9007199254740991"},
        {"4503599627370496.5", "4503599627370496"},
        {"1.152921504606847e18", "1.152921504606847e+18"},
        // Sums that do not come out even, and 1e23, which no double is.
        {"0.30000000000000004", "0.30000000000000004"},
        {"0.3000000000000000444089209850062616169452667236328125", "0.30000000000000004"},
        {"1e23", "1e+23"},
        {"99999999999999991611392.0", "1e+23"},
        {"1.00000000000000008e23", "1.0000000000000001e+23"},
        {"1234567890123456.75", "1234567890123456.8"},
        // 11 or more digits that round to 10 or fewer.
        {"0.1000000000000000055511151231257827", "0.1"},
        {"1.00000000000000001", "1"},
        {"0.99999999999999999", "1"},
        {"123456.78900000000001", "123456.789"},
        {"9.9999999999999999e22", "1e+23"},
        // The exponent form from 17 digits on, and below 0.0001.
        {"1234567890.12345678", "1234567890.1234567"},
        {"1.2345678901234567e16", "12345678901234568"},
        {"1.2345678901234567e17", "1.2345678901234566e+17"},
        {"0.000012345678901", "1.2345678901e-05"},
        {"0.00012345678901", "0.00012345678901"},
        {"123456789012345.678e-320", "1.2345678901234568e-306"},
        // The largest double, and beyond it.
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"-1.7976931348623157e308", "-1.7976931348623157e+308"},
        {"1.7976931348623158e308", "1.7976931348623157e+308"},
        {"1.7976931348623159e308", "1.7976931348623159e308"},
        {"1e309", "1e309"},
        {"1e400", "1e400"},
        {"-1e400", "-1e400"},
        {"1E+100001", "1E+100001"},
        // The smallest normal double; below it a text stands unless it
        // rounds to it at full precision.
        {"2.2250738585072014e-308", "2.2250738585072014e-308"},
        {"2.2250738585072013e-308", "2.2250738585072014e-308"},
        {"2.2250738585072012e-308", "2.2250738585072012e-308"},
        {"2.225073858507201e-308", "2.225073858507201e-308"},
        {"1e-310", "1e-310"},
        {"5e-324", "5e-324"},
        {"-5e-324", "-5e-324"},
        {"2.4703282292062328e-324", "2.4703282292062328e-324"},
        {"2e-324", "2e-324"},
        {"1e-400", "1e-400"},
        // Zeros.
        {"-0.0", "-0"},
        {"-0e999999", "-0"},
        {"0e999999", "0"},
        {"0.000e+999", "0"},
    };
    for (const auto& [text, expected] : cases)
        ExpectForm(text, expected);
}

std::string OwnDigitsForm(const std::string& text, uint64_t& taken)
{
    std::string out(NumberText::MaxLength(text.size()), '\0');
    out.resize(size_t(NumberText::Write(out.data(), text, IsInteger(text), &taken) - out.data()));
    return out;
}

// Numbers of 16 or 17 digits written from their own digits give the form
// made in full, and are taken that way only where the digits are proven:
// no power of two, at most 22 decimals, no double that lies halfway
// between two decimals of a length looked at.
TEST(NumberText, OwnDigitsGiveTheFormMadeInFull)
{
    const struct {
        const char* text;
        const char* form;
        bool own;
    } cases[] = {
        {"0.30000000000000004", "0.30000000000000004", true},  // the shortest digits
        {"3.0000000000000004e-1", "0.30000000000000004", true},
        {"37.69876543210987", "37.69876543210987", true},
        {"-37.698765432109870", "-37.69876543210987", true},
        {"0.29999999999999999", "0.3", true},  // "%.17g" of a short decimal
        {"0.10000000000000001", "0.1", true},
        {"139.69999999999999", "139.7", true},
        {"-65.613616999999977", "-65.61361699999998", true},  // 16 of its 17 digits read back
        {"99999999999999.984", "99999999999999.98", true},    // 10 digits would carry to 1e+14
        // Digits that read back, not the nearest of their length: the nearest.
        {"0.30000000000000003", "0.30000000000000004", true},
        {"-0.000012345678901234567", "-1.2345678901234568e-05", true},
        {"9007199254740995.0", "9007199254740996", true},
        {"1.2345678901234567e16", "12345678901234568", true},
        // Digits that end on a half when rounded: the double, a little above
        // or below them, says which way.
        {"67.743995017997605", "67.7439950179976", true},
        {"0.59856679256395395", "0.598566792563954", true},
        {"-166.30913932551135", "-166.30913932551135", true},
        {"1700000180.063025", "1700000180.063025", true},
        {"1234567890123456.8", "1234567890123456.8", false},  // its double lies halfway: .75
        {"1234567890123456.5", "1234567890123456.5", false},  // its double is the half itself
        {"2.384185791015625e-07", "2.384185791015625e-07", false},  // a power of two
        {"2.3841857910156251e-07", "2.384185791015625e-07", false},
        {"9007199254740993.0", "9007199254740992", false},
        {"1.2345678901234567e17", "1.2345678901234566e+17", false},  // no decimals
        {"5.6843418860808015e-14", "5.6843418860808015e-14", false},  // more than 22 decimals
        {"0.1000000000000000055511151231257827", "0.1", false},       // more than 17 digits
        {"1.7976931348623157e308", "1.7976931348623157e+308", false},
    };
    for (const auto& c : cases) {
        uint64_t taken = 0;
        ExpectForm(c.text, c.form);
        EXPECT_EQ(OwnDigitsForm(c.text, taken), c.form) << c.text;
        EXPECT_EQ(taken, c.own ? 1u : 0u) << c.text;
    }
}

// Every digit of a long double below the smallest normal double, without
// trailing zeros.
std::string AllDigits(long double value)
{
    char digits[900];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 800);
    std::string text(digits, written.ptr);
    const size_t e = text.find('e');
    const size_t last = text.find_last_not_of('0', e - 1);
    return text.erase(last + 1, e - last - 1);
}

// The last digit before the exponent, moved by `by`.
std::string Nudged(std::string text, int by)
{
    text[text.find('e') - 1] = char(text[text.find('e') - 1] + by);
    return text;
}

// Subnormals are exact only with all their digits; a text that rounds to
// the smallest normal double stands unless it reaches the point halfway
// between it and the 53-bit number below it.
TEST(NumberText, TextsOfAllTheDigitsOfTinyDoubles)
{
    const long double halfwayBelowSmallestNormal = 0x1.fffffffffffff8p-1023L;
    const std::string exactSmallest = AllDigits(DBL_TRUE_MIN);
    const std::string exactLargestSubnormal = AllDigits(std::nextafter(DBL_MIN, 0.0));
    const std::string halfway = AllDigits(halfwayBelowSmallestNormal);
    const std::pair<std::string, std::string> cases[] = {
        {exactSmallest, "4.940656458e-324"},
        {"-" + exactSmallest, "-4.940656458e-324"},
        {Nudged(exactSmallest, 1), Nudged(exactSmallest, 1)},
        {exactLargestSubnormal, "2.225073858507201e-308"},
        {Nudged(exactLargestSubnormal, -1), Nudged(exactLargestSubnormal, -1)},
        {AllDigits(DBL_MIN), "2.2250738585072014e-308"},
        {halfway, "2.2250738585072014e-308"},
        {Nudged(halfway, 1), "2.2250738585072014e-308"},
        {Nudged(halfway, -1), Nudged(halfway, -1)},
    };
    ASSERT_GT(exactSmallest.size(), 750u);
    for (const auto& [text, expected] : cases)
        ExpectForm(text, expected);
}

using Random = std::mt19937_64;

int Uniform(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A double a program may print: any finite bit pattern, a power of two or a
// neighbour of one, or one near or below the smallest normal double.
double RandomDouble(Random& random)
{
    uint64_t bits = random();
    switch (Uniform(random, 0, 3)) {
    case 0:
        bits = uint64_t(Uniform(random, 1, 2046)) << 52;  // a power of two
        bits += uint64_t(Uniform(random, -2, 2));
        break;
    case 1:
        bits >>= Uniform(random, 11, 63);  // below the smallest normal double
        break;
    case 2:
        bits = (uint64_t(1) << 52) + uint64_t(Uniform(random, -3, 3));
        break;
    default:
        break;
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : DBL_MAX;
}

// The double in one of the forms a program prints it in: the shortest
// digits or a given number of them, with or without an exponent.
std::string PrintedDouble(Random& random)
{
    const double value = RandomDouble(random);
    const std::chars_format formats[] = {std::chars_format::general, std::chars_format::scientific,
                                         std::chars_format::fixed};
    const std::chars_format format = formats[Uniform(random, 0, std::fabs(value) < 1e25 ? 2 : 1)];
    const int precision = Uniform(random, 0, 17);
    char text[400];
    const auto written = precision ? std::to_chars(text, text + sizeof text, value, format, precision)
                                   : std::to_chars(text, text + sizeof text, value, format);
    return std::string(text, written.ptr);
}

// Random digits with a point among them and an exponent, up to 25 digits.
std::string RandomDecimal(Random& random)
{
    const int size = Uniform(random, 1, 25);
    std::string text = Uniform(random, 0, 1) ? "-" : "";
    text += char('1' + Uniform(random, 0, 8));
    for (int i = 1; i < size; ++i) {
        if (i == 1 && Uniform(random, 0, 1))
            text += '.';
        text += char('0' + Uniform(random, 0, 9));
    }
    return text + (Uniform(random, 0, 1) ? "e" : "E-") + std::to_string(Uniform(random, 0, 330));
}

// A decimal as JSON mostly has them: digits, a point, digits (some ending
// in zeros), up to 20 digits in all.
std::string PlainDecimal(Random& random)
{
    std::string text = Uniform(random, 0, 3) ? "" : "-";
    const int whole = Uniform(random, 0, 12);
    text += whole ? std::string(1, char('1' + Uniform(random, 0, 8))) : "0";
    for (int i = 1; i < whole; ++i)
        text += char('0' + Uniform(random, 0, 9));
    text += '.';
    for (int i = Uniform(random, 0, 3); i > 0 && whole == 0; --i)
        text += '0';
    const int fraction = Uniform(random, 1, 20 - std::max(whole, 1));
    for (int i = 0; i < fraction; ++i)
        text += char('0' + Uniform(random, 0, 9));
    return text + std::string(size_t(Uniform(random, 0, 2)), '0');
}

// What the reader takes of a plain decimal as its text form as it stands,
// when anything: the start of the rule's form.
void ExpectVerbatimIsTheForm(const std::string& text, const std::string& form)
{
    const char* point = std::strchr(text.c_str(), '.');
    if (!point || text.find_first_of("eE") != std::string::npos)
        return;
    const size_t length = NumberText::VerbatimLength(text.data(), point, text.data() + text.size());
    if (length) {
        EXPECT_EQ(text.substr(0, length), form) << text << " taken as it stands";
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define NUMBER_TEXT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMBER_TEXT_SANITIZED 1
#endif
#endif

TEST(NumberText, AgreesWithTheCLibraryOnGeneratedNumbers)
{
#ifdef NUMBER_TEXT_SANITIZED
    const int count = 100'000;  // instrumented code is several times slower
#else
    const int count = 1'000'000;
#endif
    Random random(14);
    int differences = 0;
    for (int i = 0; i < count && differences < 10; ++i) {
        const int kind = Uniform(random, 0, 3);
        const std::string text =
            kind == 0 ? RandomDecimal(random) : kind == 1 ? PlainDecimal(random) : PrintedDouble(random);
        const std::string actual = NumberText::Format(text, IsInteger(text));
        const std::string expected = LibraryForm(text);
        differences += actual != expected;
        EXPECT_EQ(actual, expected) << text;
        ExpectVerbatimIsTheForm(text, expected);
    }
}

// A double of everyday size (1e-8 to 1e18) as exporters print it: the
// shortest digits, 16 or 17 of them, with or without an exponent.
std::string EverydayDouble(Random& random)
{
    const double value = std::pow(10.0, Uniform(random, -8, 17)) *
                         std::uniform_real_distribution<double>(1.0, 10.0)(random) * (Uniform(random, 0, 3) ? 1 : -1);
    const std::chars_format format = Uniform(random, 0, 3) ? std::chars_format::general : std::chars_format::scientific;
    const int precision = Uniform(random, 0, 2) ? 0 : Uniform(random, 15, 17);
    char text[64];
    const auto written = precision ? std::to_chars(text, text + sizeof text, value, format, precision)
                                   : std::to_chars(text, text + sizeof text, value, format);
    return std::string(text, written.ptr);
}

TEST(NumberText, OwnDigitsAgreeWithTheFormMadeInFullOnGeneratedNumbers)
{
#ifdef NUMBER_TEXT_SANITIZED
    const int count = 50'000;
#else
    const int count = 500'000;
#endif
    Random random(28);
    uint64_t taken = 0;
    int differences = 0;
    for (int i = 0; i < count && differences < 10; ++i) {
        const int kind = Uniform(random, 0, 3);
        const std::string text = kind == 0   ? RandomDecimal(random)
                                 : kind == 1 ? PlainDecimal(random)
                                 : kind == 2 ? PrintedDouble(random)
                                             : EverydayDouble(random);
        const std::string expected = NumberText::Format(text, IsInteger(text));
        const std::string actual = OwnDigitsForm(text, taken);
        differences += actual != expected;
        EXPECT_EQ(actual, expected) << text;
    }
    EXPECT_GT(taken, uint64_t(count / 10));  // the everyday doubles are mostly taken
}

}  // namespace
