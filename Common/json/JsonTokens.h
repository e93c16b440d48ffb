// JsonTokens: scanning the tokens of JSON text (strings, numbers, literals)
// and decoding strings, shared by the full reader (JsonReader) and the
// reader of records of a known shape (RecordReader). Inline: both call them
// for every value they read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "ByteScan.h"

namespace JsonTokens {

constexpr uint32_t kReplacement = 0xFFFD;

// The value of each byte as a hexadecimal digit, -1 for any other byte.
struct HexDigits {
    int8_t value[256];
    constexpr HexDigits() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = c >= '0' && c <= '9'   ? int8_t(c - '0')
                       : c >= 'a' && c <= 'f' ? int8_t(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? int8_t(c - 'A' + 10)
                                              : int8_t(-1);
    }
};
inline constexpr HexDigits kHexDigits;

// The four hexadecimal digits at p, or -1. The caller makes sure four bytes
// are there (text in other scripts is mostly \u escapes, one after another:
// no branch per digit).
inline int ReadHex4(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const int a = kHexDigits.value[u[0]], b = kHexDigits.value[u[1]];
    const int c = kHexDigits.value[u[2]], d = kHexDigits.value[u[3]];
    if ((a | b | c | d) < 0)
        return -1;
    return (a << 12) | (b << 8) | (c << 4) | d;
}

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 with `bad` set to
// the number of bytes that form its maximal invalid prefix.
inline size_t Utf8Sequence(const unsigned char* p, const unsigned char* end, size_t& bad)
{
    const unsigned char c = p[0];
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (size_t i = 1; i <= need; ++i) {
        if (p + i >= end || p[i] < lo || p[i] > hi) {
            bad = i;
            return 0;
        }
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
}

inline size_t Utf8Sequence(const char* p, const char* end, size_t& bad)
{
    return Utf8Sequence(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end), bad);
}

inline char* PutUtf8(char* out, uint32_t cp)
{
    if (cp < 0x80) {
        *out++ = char(cp);
    } else if (cp < 0x800) {
        *out++ = char(0xC0 | (cp >> 6));
        *out++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = char(0xE0 | (cp >> 12));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    } else {
        *out++ = char(0xF0 | (cp >> 18));
        *out++ = char(0x80 | ((cp >> 12) & 0x3F));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    }
    return out;
}

// Inside a string, the bytes that end a run that needs no attention: the
// closing quote, an escape, a carriage return (noted, see StringBody) and
// the first byte of a non-ASCII character (checked as UTF-8).
[[gnu::always_inline]] inline const char* SkipStringRun(const char* p, const char* end)
{
    return ByteScan::FindAnyOrHigh(p, end, '"', '\\', '\r');
}

// What scanning a string body found.
struct StringBody {
    bool decode = false;          // escapes or invalid UTF-8: the text must be decoded
    bool carriageReturn = false;  // a raw carriage return
};

enum class StringFault { Unclosed, BadUnicodeEscape, BadEscape, BadUtf8 };

// Scans the string body at p (after the opening quote) to its closing
// quote, which it returns. At a fault `fault(at, kind)` decides: true goes
// on (an invalid escape is passed over, invalid UTF-8 left to decoding),
// false returns null. An unclosed string always returns null. With
// `CheckUtf8` false, non-ASCII bytes are passed over unchecked.
template <bool CheckUtf8, typename Fault>
[[gnu::always_inline]] inline const char* ScanString(const char* p, const char* end, StringBody& body, Fault&& fault)
{
    for (;;) {
        p = SkipStringRun(p, end);
        if (p >= end) {
            fault(p, StringFault::Unclosed);
            return nullptr;
        }
        const char c = *p;
        if (c == '"')
            return p;
        if (c == '\\') {
            body.decode = true;
            const char e = p + 1 < end ? p[1] : '\0';
            if (e == 'u') {
                if ((end - p < 6 || ReadHex4(p + 2) < 0) && !fault(p, StringFault::BadUnicodeEscape))
                    return nullptr;
                p += 2;
            } else if (e && std::strchr("\"\\/bfnrt", e)) {
                p += 2;
            } else {
                if (!fault(p, StringFault::BadEscape))
                    return nullptr;
                p += (p + 1 < end) ? 2 : 1;
            }
            continue;
        }
        if (c == '\r') {
            body.carriageReturn = true;
            ++p;
            continue;
        }
        if (!CheckUtf8) {
            ++p;
            continue;
        }
        size_t bad = 0;
        const size_t len = Utf8Sequence(p, end, bad);
        if (len) {
            p += len;
        } else {
            if (!fault(p, StringFault::BadUtf8))
                return nullptr;
            body.decode = true;
            p += bad;
        }
    }
}

// Whether the string body at p goes on with a line feed, raw or escaped.
inline bool LineFeedAt(const char* p, const char* end)
{
    if (p < end && *p == '\n')
        return true;
    if (end - p < 2 || p[0] != '\\')
        return false;
    return p[1] == 'n' || (p[1] == 'u' && end - p >= 6 && ReadHex4(p + 2) == '\n');
}

// How DecodeString writes a decoded quote or carriage return: as it is.
// `next` is the rest of the body, for a form that depends on what follows.
struct AsDecoded {
    static char* Put(char* out, char c, const char*, const char*)
    {
        *out++ = c;
        return out;
    }
};

// Writes the decoded form of a string body that holds escapes or invalid
// UTF-8 (made U+FFFD; lone surrogates too); returns the end of the written
// text. `out` has room for 3 bytes per input byte. Quotes and carriage
// returns, escaped or not, are written by `Specials::Put`. Kept out of
// line: inlined, it crowds the registers of the readers' loops.
template <typename Specials = AsDecoded>
[[gnu::noinline]] char* DecodeString(const char* p, const char* end, char* out)
{
    while (p < end) {
        if (*p != '\\') {  // escapes often come one after another
            const char* run = SkipStringRun(p, end);
            std::memcpy(out, p, size_t(run - p));
            out += run - p;
            p = run;
            if (p >= end)
                break;
        }
        if (*p != '\\') {
            // As decoded, a raw carriage return is just another byte.
            if (!std::is_same_v<Specials, AsDecoded> && *p == '\r') {
                out = Specials::Put(out, '\r', p + 1, end);
                ++p;
                continue;
            }
            size_t bad = 0;
            const size_t len = Utf8Sequence(p, end, bad);
            if (len) {
                std::memcpy(out, p, len);
                out += len;
                p += len;
            } else {
                out = PutUtf8(out, kReplacement);
                p += bad;
            }
            continue;
        }
        const char e = p[1];
        p += 2;
        switch (e) {
        case '"': out = Specials::Put(out, '"', p, end); break;
        case 'r': out = Specials::Put(out, '\r', p, end); break;
        case 'b': *out++ = '\b'; break;
        case 'f': *out++ = '\f'; break;
        case 'n': *out++ = '\n'; break;
        case 't': *out++ = '\t'; break;
        case 'u': {
            const int cp = end - p >= 4 ? ReadHex4(p) : -1;
            if (cp < 0) {  // reported by the scan; keep the text
                *out++ = '\\';
                *out++ = 'u';
                break;
            }
            p += 4;
            uint32_t code = uint32_t(cp);
            if (code >= 0xD800 && code <= 0xDBFF) {
                const int low = (end - p >= 6 && p[0] == '\\' && p[1] == 'u') ? ReadHex4(p + 2) : -1;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (uint32_t(low) - 0xDC00);
                    p += 6;
                } else {
                    code = kReplacement;
                }
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                code = kReplacement;
            }
            if (code == '"' || code == '\r')
                out = Specials::Put(out, char(code), p, end);
            else
                out = PutUtf8(out, code);
            break;
        }
        default:  // '\\', '/', or an invalid escape kept as written
            *out++ = e;
            break;
        }
    }
    return out;
}

// The end of the JSON number at p, or null when the text there is not one.
// `integer`: neither fraction nor exponent; `point`: its decimal point when
// it has one and no exponent (a plain decimal), else null.
[[gnu::always_inline]] inline const char* ScanNumber(const char* p, const char* end, bool& integer,
                                                 const char*& point)
{
    using ByteScan::IsDigit;
    integer = true;
    point = nullptr;
    if (p < end && *p == '-')
        ++p;
    if (p < end && *p == '0') {
        ++p;
    } else if (p < end && IsDigit(*p)) {
        p = ByteScan::SkipDigits(p + 1, end);
    } else {
        return nullptr;
    }
    if (p < end && *p == '.') {
        integer = false;
        point = p;
        ++p;
        if (p >= end || !IsDigit(*p))
            return nullptr;
        p = ByteScan::SkipDigits(p + 1, end);
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        integer = false;
        point = nullptr;
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p >= end || !IsDigit(*p))
            return nullptr;
        while (p < end && IsDigit(*p))
            ++p;
    }
    if (p < end && (IsDigit(*p) || ByteScan::IsLetter(*p) || *p == '.'))
        return nullptr;
    return p;
}

// What stands between two elements of a sequence, where its step is the
// plain one: an array's comma, or only line breaks (JSON Lines). Other: a
// step of its own (the values a root names in each of several documents).
enum class Gap : uint8_t { Other, Comma, Lines };

// Where the next element starts after one that ends at p, when nothing but
// blanks and the plain `gap` stand before it and it is an object; null
// otherwise (a comment, the end of the sequence, a fault: the sequence's
// own step reads those, from p).
[[gnu::always_inline]] inline const char* NextObject(const char* p, const char* end, Gap gap)
{
    if (gap == Gap::Other)
        return nullptr;
    p = ByteScan::SkipBlanks(p, end);
    if (gap == Gap::Comma) {
        if (p >= end || *p != ',')
            return nullptr;
        p = ByteScan::SkipBlanks(p + 1, end);
    }
    return p < end && *p == '{' ? p : nullptr;
}

// The end of `word` at p when it stands there as a whole literal.
inline const char* MatchLiteral(const char* p, const char* end, std::string_view word)
{
    if (size_t(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
        return nullptr;
    p += word.size();
    if (p < end && (ByteScan::IsLetter(*p) || ByteScan::IsDigit(*p) || *p == '_'))
        return nullptr;
    return p;
}

// Where a look for the end of a container stopped.
struct BracketDepth {
    size_t depth = 0;
    uint64_t inString = 0;      // all ones inside a string
    bool afterBackslash = false;  // the text so far ends in an odd run of backslashes
};

// One past the bracket that closes the array or object opening at the
// start of the text, found from the brackets outside strings alone:
// nothing else is checked, so a reader must still find the same end. The
// text may come in pieces, [from, to) each, `depth` telling what the
// pieces before held. Null when it does not close within the piece.
const char* ContainerEnd(const char* from, const char* to, BracketDepth& depth);
inline const char* ContainerEnd(const char* open, const char* end)
{
    BracketDepth depth;
    return ContainerEnd(open, end, depth);
}

}  // namespace JsonTokens
