#include "WorkbookCell.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Excel's largest number; the smallest is the smallest normal double.
constexpr double kLargest = 9.99999999999999e307;
constexpr size_t kExactDigits = 15;
constexpr std::string_view kGuard = "_x005F";  // in place of an escape's '_'

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

bool HexDigit(char c)
{
    return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the text at `p` (a '_') reads as an escape "_xHHHH_" to Excel.
bool EscapeAt(const char* p, const char* end)
{
    return end - p >= 7 && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) && HexDigit(p[3]) &&
           HexDigit(p[4]) && HexDigit(p[5]) && p[6] == '_';
}

bool HasEscape(const char* p, const char* end)
{
    while ((p = static_cast<const char*>(std::memchr(p, '_', size_t(end - p))))) {
        if (EscapeAt(p, end))
            return true;
        ++p;
    }
    return false;
}

// Bytes of the UTF-8 character that starts with `lead` (of four, two UTF-16
// units; of fewer, one).
size_t CharacterBytes(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Counts the digits of a JSON number's text: all of them, and the
// significant ones of its mantissa (from the first nonzero to the last
// nonzero). False when the text is no such number.
bool CountDigits(std::string_view text, size_t& all, size_t& significant, bool& plainInteger)
{
    const char* p = text.data();
    const char* end = p + text.size();
    if (p < end && *p == '-')
        ++p;
    const char* first = nullptr;  // first and last nonzero digit
    const char* last = nullptr;
    all = 0;
    size_t between = 0;  // digits from first to last, the point left out
    bool point = false;
    for (; p < end && (Digit(*p) || (*p == '.' && !point)); ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        ++all;
        if (*p != '0') {
            if (!first)
                first = p;
            last = p;
        }
        if (first)
            ++between;
    }
    if (all == 0)
        return false;
    // Trailing zeros after the last nonzero digit were counted in between.
    if (last) {
        size_t trailing = 0;
        for (const char* q = p - 1; q > last; --q)
            trailing += Digit(*q);
        between -= trailing;
    }
    significant = first ? between : 0;
    plainInteger = !point && p == end;
    if (p < end) {
        if (*p != 'e' && *p != 'E')
            return false;
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end)
            return false;
        while (p < end && Digit(*p))
            ++p;
    }
    return p == end;
}

}  // namespace

bool WorkbookCell::ExactNumber(std::string_view text, double& value)
{
    size_t all = 0;
    size_t significant = 0;
    bool plainInteger = false;
    if (!CountDigits(text, all, significant, plainInteger))
        return false;
    // An integer's digits all count: an id keeps its zeros as it keeps the rest.
    if ((plainInteger ? all : significant) > kExactDigits)
        return false;
    if (plainInteger) {
        // Exact in a double: no need to round (most cells are such numbers).
        uint64_t digits = 0;
        for (const char c : text)
            if (Digit(c))
                digits = digits * 10 + uint64_t(c - '0');
        value = text.front() == '-' && digits ? -double(digits) : double(digits);
        return true;
    }
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size())
        return false;
    const double magnitude = std::fabs(value);
    if (magnitude == 0) {
        value = 0;  // Excel has no negative zero
        return true;
    }
    return magnitude >= DBL_MIN && magnitude <= kLargest;
}

std::string_view WorkbookCell::Cut(std::string_view text, size_t units)
{
    size_t at = 0;
    size_t taken = 0;
    while (at < text.size()) {
        const size_t bytes = CharacterBytes(static_cast<unsigned char>(text[at]));
        const size_t need = bytes == 4 ? 2 : 1;
        if (taken + need > units || at + bytes > text.size())
            break;
        taken += need;
        at += bytes;
    }
    return text.substr(0, at);
}

WorkbookCell WorkbookCell::Of(std::string_view csv, std::string& scratch)
{
    WorkbookCell cell;
    if (csv.empty() || csv == "null")
        return cell;
    if (csv.front() == '"' && csv.size() >= 2 && csv.back() == '"')
        return Text(csv.substr(1, csv.size() - 2), scratch);
    if (csv == "true" || csv == "false") {
        cell.kind = Kind::Boolean;
        cell.boolean = csv == "true";
        return cell;
    }
    if (ExactNumber(csv, cell.number)) {
        cell.kind = Kind::Number;
        return cell;
    }
    // A number Excel would round (or anything else left bare): its text.
    cell.kind = Kind::Text;
    cell.text = csv;
    return cell;
}

// The text cell of a quoted cell's body (its quotes doubled).
WorkbookCell WorkbookCell::Text(std::string_view body, std::string& scratch)
{
    WorkbookCell cell;
    if (body.empty())
        return cell;
    cell.kind = Kind::Text;
    const char* p = body.data();
    const char* end = p + body.size();
    // A UTF-16 unit takes at least one byte: short text is never cut.
    if (body.size() <= kMaxText && !std::memchr(p, '"', body.size()) && !HasEscape(p, end)) {
        cell.text = body;
        return cell;
    }
    scratch.clear();
    size_t units = 0;
    while (p < end) {
        std::string_view piece;
        size_t pieceUnits = 1;
        bool guarded = false;
        if (*p == '"') {
            piece = std::string_view(p, 1);
            p += p + 1 < end && p[1] == '"' ? 2 : 1;
        } else {
            const size_t bytes = std::min(CharacterBytes(static_cast<unsigned char>(*p)), size_t(end - p));
            piece = std::string_view(p, bytes);
            pieceUnits = bytes == 4 ? 2 : 1;
            guarded = *p == '_' && EscapeAt(p, end);
            p += bytes;
        }
        if (guarded)
            pieceUnits += kGuard.size();
        if (units + pieceUnits > kMaxText) {
            cell.cut = true;
            break;
        }
        units += pieceUnits;
        if (guarded)
            scratch.append(kGuard);
        scratch.append(piece);
    }
    cell.text = scratch;
    if (cell.text.empty())
        cell.kind = Kind::Empty;
    return cell;
}
