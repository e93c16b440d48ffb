#include "JsonReader.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "NumberText.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool StartsValue(char c)
{
    return c == '{' || c == '[' || c == '"' || c == '-' || IsDigit(c) || IsLetter(c);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int ReadHex4(const char* p)
{
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        int h = HexValue(p[i]);
        if (h < 0)
            return -1;
        v = v * 16 + h;
    }
    return v;
}

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 with `bad` set to
// the number of bytes that form its maximal invalid prefix.
size_t Utf8Sequence(const unsigned char* p, const unsigned char* end, size_t& bad)
{
    unsigned char c = p[0];
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        need = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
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

char* PutUtf8(char* out, uint32_t cp)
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

constexpr uint32_t kReplacement = 0xFFFD;

// Bytes that end a plain run inside a string: '"', '\\', '\r' (which the
// CSV quoting treats specially) and non-ASCII.
inline uint64_t SpecialBytes(uint64_t v)
{
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    uint64_t q = v ^ (ones * '"');
    uint64_t b = v ^ (ones * '\\');
    uint64_t r = v ^ (ones * '\r');
    return (((q - ones) & ~q) | ((b - ones) & ~b) | ((r - ones) & ~r) | v) & highs;
}

// Advances p over bytes that are none of '"', '\\', '\r' and non-ASCII.
inline const char* SkipPlain(const char* p, const char* end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                          _mm_cmpeq_epi8(v, cr));
        // movemask takes each byte's top bit: the hits, and the non-ASCII bytes.
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(hits, v)));
        if (mask)
            return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (end - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        uint64_t mask = SpecialBytes(v);
        if (mask)
            return p + (__builtin_ctzll(mask) >> 3);
        p += 8;
    }
    while (p < end && *p != '"' && *p != '\\' && *p != '\r' && !(*p & 0x80))
        ++p;
    return p;
}

// Whether the string body at p goes on with a line feed, raw or escaped.
bool LineFeedAt(const char* p, const char* end)
{
    if (p < end && *p == '\n')
        return true;
    if (end - p < 2 || p[0] != '\\')
        return false;
    return p[1] == 'n' || (p[1] == 'u' && end - p >= 6 && ReadHex4(p + 2) == '\n');
}

// Writes the decoded character `c` (a quote or a carriage return) as a CSV
// cell's text has it: a quote doubled, a CR before a line feed left out.
char* PutCsvSpecial(char* out, char c, const char* next, const char* end)
{
    if (c == '"') {
        *out++ = '"';
        *out++ = '"';
    } else if (!LineFeedAt(next, end)) {
        *out++ = c;
    }
    return out;
}

// Writes the decoded form of a string body that holds escapes or invalid
// UTF-8; returns the end of the written text. `out` has room for 3 bytes
// per input byte. With `Csv`, the text is written as it stands between the
// quotes of a CSV cell (see ksFileCommon::QuoteCSVString). Kept out of
// line: inlined, it crowds the registers of the record loop.
template <bool Csv = false>
[[gnu::noinline]] char* DecodeString(const char* p, const char* end, char* out)
{
    while (p < end) {
        const char* run = SkipPlain(p, end);
        std::memcpy(out, p, size_t(run - p));
        out += run - p;
        p = run;
        if (p >= end)
            break;
        if (*p == '\\') {
            char e = p[1];
            p += 2;
            if (Csv && (e == '"' || e == 'r')) {
                out = PutCsvSpecial(out, e == 'r' ? '\r' : '"', p, end);
                continue;
            }
            switch (e) {
            case 'b': *out++ = '\b'; break;
            case 'f': *out++ = '\f'; break;
            case 'n': *out++ = '\n'; break;
            case 'r': *out++ = '\r'; break;
            case 't': *out++ = '\t'; break;
            case 'u': {
                int cp = ReadHex4(p);
                if (cp < 0) {  // reported by the scan; keep the text
                    *out++ = '\\';
                    *out++ = 'u';
                    break;
                }
                p += 4;
                uint32_t code = uint32_t(cp);
                if (code >= 0xD800 && code <= 0xDBFF) {
                    int low = (end - p >= 6 && p[0] == '\\' && p[1] == 'u') ? ReadHex4(p + 2) : -1;
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (uint32_t(low) - 0xDC00);
                        p += 6;
                    } else {
                        code = kReplacement;
                    }
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    code = kReplacement;
                }
                if (Csv && (code == '"' || code == '\r'))
                    out = PutCsvSpecial(out, char(code), p, end);
                else
                    out = PutUtf8(out, code);
                break;
            }
            default:  // '"', '\\', '/', or an invalid escape kept as written
                *out++ = e;
                break;
            }
            continue;
        }
        if (Csv && *p == '\r') {
            out = PutCsvSpecial(out, '\r', p + 1, end);
            ++p;
            continue;
        }
        size_t bad = 0;
        size_t len = Utf8Sequence(reinterpret_cast<const unsigned char*>(p),
                                  reinterpret_cast<const unsigned char*>(end), bad);
        if (len) {
            std::memcpy(out, p, len);
            out += len;
            p += len;
        } else {
            out = PutUtf8(out, kReplacement);
            p += bad;
        }
    }
    return out;
}

// The end of the JSON number at p, or null when the text there is not one.
// `integer` tells whether it has neither fraction nor exponent.
// The end of the digits at p, eight bytes at a time where eight are there.
inline const char* SkipDigits(const char* p, const char* end)
{
    while (end - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        // A byte is a digit when its high half is 3 and adding 6 keeps it 3;
        // a carry out of a byte only disturbs the bytes after a non-digit.
        const uint64_t halves = (v & 0xF0F0F0F0F0F0F0F0) | (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4);
        const uint64_t other = halves ^ 0x3333333333333333;
        if (other)
            return p + (__builtin_ctzll(other) >> 3);
        p += 8;
    }
    while (p < end && IsDigit(*p))
        ++p;
    return p;
}

[[gnu::always_inline]] inline const char* ScanNumber(const char* p, const char* end, bool& integer,
                                                 const char** point = nullptr)
{
    integer = true;
    if (p < end && *p == '-')
        ++p;
    if (p < end && *p == '0') {
        ++p;
    } else if (p < end && IsDigit(*p)) {
        p = SkipDigits(p + 1, end);
    } else {
        return nullptr;
    }
    if (p < end && *p == '.') {
        integer = false;
        if (point)
            *point = p;
        ++p;
        if (p >= end || !IsDigit(*p))
            return nullptr;
        p = SkipDigits(p + 1, end);
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        integer = false;
        if (point)
            *point = nullptr;  // no plain decimal
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p >= end || !IsDigit(*p))
            return nullptr;
        while (p < end && IsDigit(*p))
            ++p;
    }
    if (p < end && (IsDigit(*p) || IsLetter(*p) || *p == '.'))
        return nullptr;
    return p;
}

// Short byte strings (member names in their quotes, so at least 2 bytes)
// compared with a few overlapping loads, without a call.
template <typename Word>
[[gnu::always_inline]] inline bool SameEnds(const char* a, const char* b, size_t n)
{
    Word x, y, u, v;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    std::memcpy(&u, a + n - sizeof u, sizeof u);
    std::memcpy(&v, b + n - sizeof v, sizeof v);
    return ((x ^ y) | (u ^ v)) == 0;
}

[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, size_t n)
{
    if (n >= 8) {
        for (; n > 8; a += 8, b += 8, n -= 8)
            if (!SameEnds<uint64_t>(a, b, 8))
                return false;
        return SameEnds<uint64_t>(a - (8 - n), b - (8 - n), 8);
    }
    if (n >= 4)
        return SameEnds<uint32_t>(a, b, n);
    if (n >= 2)
        return SameEnds<uint16_t>(a, b, n);
    return n == 0 || *a == *b;
}

// Whether the member's compact glue (see RecordShape::Member) stands at p,
// with more text after it.
[[gnu::always_inline]] inline bool AtCompact(const char* p, const char* end, const RecordShape::Member& member)
{
    const size_t n = member.compact.size();
    if (n > 16 || end - p <= 16)
        return size_t(end - p) > n && SameBytes(p, member.compact.data(), n);
    uint64_t head;
    std::memcpy(&head, p, 8);
    if ((head & member.compactMask) != member.compactHead)
        return false;
    if (n <= 8)
        return true;
    uint64_t tail;
    std::memcpy(&tail, p + n - 8, 8);
    return tail == member.compactTail;
}

// Compact JSON mostly has no blank to skip: one comparison then.
[[gnu::always_inline]] inline const char* SkipSpaces(const char* p, const char* end)
{
    while (p < end && static_cast<unsigned char>(*p) <= ' ' && IsBlank(*p))
        ++p;
    return p;
}

// The end of `word` at p when it stands there as a whole literal.
const char* MatchLiteral(const char* p, const char* end, std::string_view word)
{
    if (size_t(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
        return nullptr;
    p += word.size();
    if (p < end && (IsLetter(*p) || IsDigit(*p) || *p == '_'))
        return nullptr;
    return p;
}

}  // namespace

JsonReader::JsonReader(const char* begin, const char* end) : m_begin(begin), m_end(end), m_p(begin) {}

void JsonReader::Error(const char* at, std::string what)
{
    if (m_errors.size() < kMaxErrors)
        m_errors.push_back({size_t(at - m_begin), std::move(what)});
    if (m_errors.size() >= kMaxErrors)
        m_stopped = true;
}

bool JsonReader::SkipToDocumentStart()
{
    // Comments are passed over whole, so a bracket inside one starts nothing.
    while (m_p < m_end && *m_p != '{' && *m_p != '[') {
        if (*m_p == '/' && m_end - m_p >= 2 && (m_p[1] == '/' || m_p[1] == '*')) {
            const bool line = m_p[1] == '/';
            const char* close = line ? static_cast<const char*>(std::memchr(m_p, '\n', size_t(m_end - m_p)))
                                     : static_cast<const char*>(memmem(m_p + 2, size_t(m_end - m_p - 2), "*/", 2));
            m_p = close ? close + (line ? 1 : 2) : m_end;
            continue;
        }
        ++m_p;
    }
    return m_p < m_end;
}

void JsonReader::SkipBlanksSlow()
{
    for (;;) {
        while (m_p < m_end && IsBlank(*m_p))
            ++m_p;
        if (m_end - m_p < 2 || *m_p != '/')
            return;
        if (m_p[1] == '/') {
            const void* nl = std::memchr(m_p, '\n', size_t(m_end - m_p));
            m_p = nl ? static_cast<const char*>(nl) + 1 : m_end;
        } else if (m_p[1] == '*') {
            const void* close = memmem(m_p + 2, size_t(m_end - m_p - 2), "*/", 2);
            if (!close) {
                Error(m_p, "comment not closed at the end of the input");
                m_p = m_end;
                return;
            }
            m_p = static_cast<const char*>(close) + 2;
        } else {
            return;
        }
    }
}

void JsonReader::AddNode(JsonDocument* doc, const JsonNode& node)
{
    if (doc)
        doc->nodes.push_back(node);
}

bool JsonReader::Open(JsonDocument* doc)
{
    if (m_stack.size() >= kMaxDepth) {
        Error(m_p, "nesting is deeper than " + std::to_string(kMaxDepth) + " levels");
        m_stopped = true;
        return false;
    }
    const bool object = *m_p == '{';
    int64_t index = -1;
    if (doc) {
        index = int64_t(doc->nodes.size());
        JsonNode n;
        n.type = object ? JsonType::Object : JsonType::Array;
        n.end = 0;
        doc->nodes.push_back(n);
    }
    m_stack.push_back({index, 0, object, true});
    ++m_p;
    return true;
}

void JsonReader::Close(JsonDocument* doc)
{
    const Frame& f = m_stack.back();
    if (doc && f.node >= 0) {
        JsonNode& n = doc->nodes[size_t(f.node)];
        n.size = f.count;
        n.end = uint32_t(doc->nodes.size());
    }
    m_stack.pop_back();
}

int64_t JsonReader::ParseValue(JsonDocument* doc)
{
    if (m_stopped)
        return -1;
    SkipBlanks();
    const int64_t first = doc ? int64_t(doc->nodes.size()) : -1;
    const size_t base = m_stack.size();
    if (!AtEnd() && (*m_p == '{' || *m_p == '[')) {
        if (!Open(doc))
            return -1;
    } else {
        ParseScalar(doc);
        return first;
    }
    while (m_stack.size() > base && !m_stopped) {
        if (!Step(m_stack.back(), nullptr, doc)) {
            Close(doc);
            continue;
        }
        ++m_stack.back().count;
        // A member name can end the input ("{\"a\""): the value is then
        // missing, which ParseScalar reports.
        if (!AtEnd() && (*m_p == '{' || *m_p == '['))
            Open(doc);
        else
            ParseScalar(doc);
    }
    if (m_stack.size() > base)
        m_stack.resize(base);  // stopped: the value is abandoned
    return first;
}

bool JsonReader::Step(Frame& frame, std::string* memberName, JsonDocument* doc)
{
    return frame.object ? StepObject(frame, memberName, doc) : StepArray(frame);
}

bool JsonReader::StepArray(Frame& f)
{
    for (;;) {
        SkipBlanks();
        if (AtEnd() || m_stopped)
            return false;  // an array left open at the end is tolerated
        const char c = *m_p;
        if (f.first) {
            f.first = false;
            if (c == ']') {
                ++m_p;
                return false;
            }
            return true;
        }
        if (c == ']') {
            ++m_p;
            return false;
        }
        if (c == ',') {
            ++m_p;
            SkipBlanks();
            if (AtEnd()) {
                Error(m_p, "expected a value at the end of the input");
                return false;
            }
            if (*m_p == ']') {
                Error(m_p, "expected a value before ']'");
                ++m_p;
                return false;
            }
            return true;
        }
        Error(m_p, "expected ',' or ']'");
        if (m_stopped)
            return false;
        if (StartsValue(c))
            return true;  // a missing comma
        ++m_p;
    }
}

bool JsonReader::StepObject(Frame& f, std::string* memberName, JsonDocument* doc)
{
    for (;;) {
        SkipBlanks();
        if (AtEnd() || m_stopped)
            return false;  // an object left open at the end is tolerated
        const char c = *m_p;
        if (f.first) {
            f.first = false;
            if (c == '}') {
                ++m_p;
                return false;
            }
        } else if (c == '}') {
            ++m_p;
            return false;
        } else if (c == ',') {
            ++m_p;
            SkipBlanks();
            if (AtEnd()) {
                Error(m_p, "expected a member name at the end of the input");
                return false;
            }
            if (*m_p == '}') {
                Error(m_p, "expected a member name before '}'");
                ++m_p;
                return false;
            }
        } else {
            Error(m_p, "expected ',' or '}'");
            if (m_stopped)
                return false;
            if (c != '"') {
                ++m_p;
                continue;
            }
        }
        if (ReadMemberName(memberName, doc))
            return true;
        if (m_stopped)
            return false;
    }
}

// Reads `"name" :` and leaves the cursor at the member's value. False when
// no member could be made of the text (the caller goes on looking).
bool JsonReader::ReadMemberName(std::string* name, JsonDocument* doc)
{
    if (*m_p == '"') {
        JsonNode key;
        key.type = JsonType::String;
        if (!ParseString(doc, &key, name))
            return false;
        AddNode(doc, key);
    } else {
        Error(m_p, "expected a member name in double quotes");
        if (m_stopped)
            return false;
        while (m_p < m_end && !IsBlank(*m_p) && !std::strchr("\":,{}[]", *m_p))
            ++m_p;
        SkipBlanks();
        if (AtEnd() || *m_p != ':')
            return false;
        JsonNode key;
        key.type = JsonType::String;
        key.text = m_p;
        AddNode(doc, key);
        if (name)
            name->clear();
    }
    SkipBlanks();
    if (!AtEnd() && *m_p == ':')
        ++m_p;
    else
        Error(m_p, "expected ':' after a member name");
    SkipBlanks();
    return true;
}

bool JsonReader::ParseString(JsonDocument* doc, JsonNode* node, std::string* copy)
{
    const char* open = m_p;
    const char* body = m_p + 1;
    const char* p = body;
    bool decode = false;
    bool carriageReturn = false;
    const bool checkUtf8 = doc || copy;
    for (;;) {
        p = SkipPlain(p, m_end);
        if (p >= m_end) {
            Error(open, "string not closed at the end of the input");
            m_p = m_end;
            return false;
        }
        const char c = *p;
        if (c == '"')
            break;
        if (c == '\\') {
            decode = true;
            const char e = p + 1 < m_end ? p[1] : '\0';
            if (e == 'u') {
                if (m_end - p < 6 || ReadHex4(p + 2) < 0)
                    Error(p, "invalid \\u escape: expected four hexadecimal digits");
                p += 2;
            } else if (e && std::strchr("\"\\/bfnrt", e)) {
                p += 2;
            } else {
                Error(p, "invalid escape sequence");
                p += (p + 1 < m_end) ? 2 : 1;
            }
            if (m_stopped) {
                m_p = m_end;
                return false;
            }
            continue;
        }
        if (c == '\r') {
            carriageReturn = true;
            ++p;
            continue;
        }
        // Non-ASCII: valid UTF-8 stays as it is, anything else is repaired.
        if (!checkUtf8) {
            ++p;
            continue;
        }
        size_t bad = 0;
        size_t len = Utf8Sequence(reinterpret_cast<const unsigned char*>(p),
                                  reinterpret_cast<const unsigned char*>(m_end), bad);
        if (len) {
            p += len;
        } else {
            decode = true;
            p += bad;
        }
    }
    m_p = p + 1;
    const size_t raw = size_t(p - body);
    if (raw > (size_t(1) << 30)) {  // its cell text must fit the node
        Error(open, "string longer than 1 GiB");
        return false;
    }
    if (!decode) {
        node->text = body;
        node->size = uint32_t(raw);
        // Without escapes a string holds no quote; without a CR it needs
        // nothing but the enclosing quotes in the CSV.
        if (!carriageReturn)
            node->flags |= JsonNode::kPlain;
        if (copy)
            copy->assign(body, raw);
        return true;
    }
    if (doc) {
        char* out = doc->arena.Allocate(raw * 3);
        char* stop = DecodeString(body, p, out);
        doc->arena.Trim(raw * 3 - size_t(stop - out));
        node->text = out;
        node->size = uint32_t(stop - out);
    }
    if (copy) {
        copy->resize(raw * 3);
        char* stop = DecodeString(body, p, copy->data());
        copy->resize(size_t(stop - copy->data()));
    }
    return true;
}

void JsonReader::ParseNumber(JsonDocument* doc)
{
    const char* start = m_p;
    bool integer = true;
    const char* point = nullptr;
    const char* p = ScanNumber(start, m_end, integer, &point);
    JsonNode n;
    if (p) {
        n.type = JsonType::Number;
        n.text = start;
        n.size = uint32_t(p - start);
        // A number whose whole text is its text form goes into the table as
        // it stands, however many rows repeat it.
        const bool verbatim = (integer || point) && NumberText::VerbatimLength(start, point, p) == n.size;
        n.flags = uint8_t((integer ? JsonNode::kInteger : 0) | (verbatim ? JsonNode::kVerbatim : 0));
    } else {
        p = start;
        while (p < m_end && (IsDigit(*p) || IsLetter(*p) || *p == '.' || *p == '+' || *p == '-'))
            ++p;
        Error(start, "invalid number '" + std::string(start, size_t(std::min<ptrdiff_t>(p - start, 40))) + "'");
        n.type = JsonType::Null;
    }
    m_p = p;
    AddNode(doc, n);
}

void JsonReader::ParseLiteral(JsonDocument* doc)
{
    const char* start = m_p;
    const char* p = m_p;
    while (p < m_end && (IsLetter(*p) || IsDigit(*p) || *p == '_'))
        ++p;
    const std::string_view word(start, size_t(p - start));
    // In any letter case.
    const auto is = [word](std::string_view literal) {
        if (word.size() != literal.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if ((word[i] | 0x20) != literal[i])
                return false;
        return true;
    };
    JsonNode n;
    if (is("true") || is("false")) {
        n.type = JsonType::Bool;
        n.flags = (word[0] | 0x20) == 't' ? JsonNode::kTrue : 0;
    } else if (is("null")) {
        n.type = JsonType::Null;
    } else {
        Error(start, "expected a value, found '" + std::string(word.substr(0, 40)) + "'");
        n.type = JsonType::Null;
    }
    m_p = p;
    AddNode(doc, n);
}

void JsonReader::ParseScalar(JsonDocument* doc)
{
    if (AtEnd()) {
        Error(m_p, "expected a value at the end of the input");
        AddNode(doc, JsonNode{});
        return;
    }
    const char c = *m_p;
    if (c == '"') {
        JsonNode n;
        n.type = JsonType::String;
        if (!ParseString(doc, &n, nullptr))
            n = JsonNode{};
        AddNode(doc, n);
    } else if (c == '-' || IsDigit(c)) {
        ParseNumber(doc);
    } else if (IsLetter(c)) {
        ParseLiteral(doc);
    } else {
        Error(m_p, "expected a value");
        // A closing bracket is left for its container; anything else is passed over.
        if (c != '}' && c != ']' && c != ',')
            ++m_p;
        JsonNode n;
        n.type = JsonType::Null;
        AddNode(doc, n);
    }
}

// The end of the plain value (string, number, true, false, null) at p, its
// node in `value`; null for anything else, and for anything the full
// parser would have to report or repair.
// Inline in the member loop: a call for each value cost a tenth of the time.
[[gnu::always_inline]] inline const char* JsonReader::ParseRecordValue(const char* p, JsonNode& value,
                                                                       StringArena& arena, bool csvStrings) const
{
    const char c = *p;
    if (c == '"') {
        const char* body = p + 1;
        bool decode = false;
        bool carriageReturn = false;
        for (p = body;;) {
            p = SkipPlain(p, m_end);
            if (p >= m_end)
                return nullptr;
            if (*p == '"')
                break;
            if (*p == '\\') {
                const char e = p + 1 < m_end ? p[1] : '\0';
                if (e == 'u' ? m_end - p < 6 || ReadHex4(p + 2) < 0 : !e || !std::strchr("\"\\/bfnrt", e))
                    return nullptr;
                decode = true;
                p += 2;
            } else if (*p == '\r') {
                carriageReturn = true;
                ++p;
            } else {
                size_t bad = 0;
                const size_t len = Utf8Sequence(reinterpret_cast<const unsigned char*>(p),
                                                reinterpret_cast<const unsigned char*>(m_end), bad);
                if (!len)
                    return nullptr;
                p += len;
            }
        }
        const size_t raw = size_t(p - body);
        if (raw > (size_t(1) << 30))
            return nullptr;
        value.type = JsonType::String;
        if (decode) {
            char* out = arena.Allocate(raw * 3);
            char* stop = csvStrings ? DecodeString<true>(body, p, out) : DecodeString(body, p, out);
            arena.Trim(raw * 3 - size_t(stop - out));
            value.text = out;
            value.size = uint32_t(stop - out);
            value.flags = csvStrings ? JsonNode::kPlain : 0;
        } else {
            value.text = body;
            value.size = uint32_t(raw);
            value.flags = carriageReturn ? 0 : JsonNode::kPlain;
        }
        return p + 1;
    }
    if (c == '-' || IsDigit(c)) {
        bool integer;
        const char* point = nullptr;
        const char* end = ScanNumber(p, m_end, integer, &point);
        if (!end)
            return nullptr;
        value.type = JsonType::Number;
        value.text = p;
        // Most numbers show as they are written, perhaps shorter: the table
        // then takes the text without forming it again.
        const size_t verbatim = integer || point ? NumberText::VerbatimLength(p, point, end) : 0;
        value.flags = uint8_t((integer ? JsonNode::kInteger : 0) | (verbatim ? JsonNode::kVerbatim : 0));
        value.size = uint32_t(verbatim ? verbatim : size_t(end - p));
        return end;
    }
    const char* end;
    if ((end = MatchLiteral(p, m_end, "true")) || (end = MatchLiteral(p, m_end, "false"))) {
        value.type = JsonType::Bool;
        value.flags = c == 't' ? JsonNode::kTrue : 0;
        return end;
    }
    if ((end = MatchLiteral(p, m_end, "null"))) {
        value.type = JsonType::Null;
        value.flags = 0;
    }
    return end;
}

// The start of the value of `member`, the next one of the object at p (its
// '{' passed; `more` when a member came before): past the separator, the
// name and the colon, which compact text has in one piece. Null when they
// are not there.
[[gnu::always_inline]] inline const char* JsonReader::SkipToValue(const char* p, const RecordShape::Member& member,
                                                                  bool more) const
{
    if (AtCompact(p, m_end, member))
        return p + member.compact.size();
    p = SkipSpaces(p, m_end);
    if (more) {
        if (p >= m_end || *p != ',')
            return nullptr;
        p = SkipSpaces(p + 1, m_end);
    }
    const std::string& name = member.quoted;
    if (size_t(m_end - p) < name.size() || !SameBytes(p, name.data(), name.size()))
        return nullptr;
    p = SkipSpaces(p + name.size(), m_end);
    if (p >= m_end || *p != ':')
        return nullptr;
    p = SkipSpaces(p + 1, m_end);
    return p < m_end ? p : nullptr;
}

// A record of plain values only (RecordShape::plain): each value has its
// place in `values`, so the loop needs no growing list.
const char* JsonReader::ParsePlainRecord(const char* p, const RecordShape& shape, JsonNode* values,
                                         StringArena& arena) const
{
    if (p >= m_end || *p != '{')
        return nullptr;
    ++p;
    for (uint32_t i = 0; i < shape.rootCount; ++i) {
        if (!(p = SkipToValue(p, shape.members[i], i > 0)) ||
            !(p = ParseRecordValue(p, values[i], arena, shape.csvStrings)))
            return nullptr;
    }
    p = SkipSpaces(p, m_end);
    return p < m_end && *p == '}' ? p + 1 : nullptr;
}

const char* JsonReader::ParseRecordObject(const char* p, const RecordShape& shape, uint32_t first, uint32_t count,
                                          std::vector<JsonNode>& values, StringArena& arena) const
{
    if (p >= m_end || *p != '{')
        return nullptr;
    ++p;
    for (uint32_t i = 0; i < count; ++i) {
        const RecordShape::Member& member = shape.members[first + i];
        if (!(p = SkipToValue(p, member, i > 0)))
            return nullptr;
        switch (member.kind) {
        case RecordShape::Member::Plain:
            values.emplace_back();
            p = ParseRecordValue(p, values.back(), arena, shape.csvStrings);
            break;
        case RecordShape::Member::Object:
            p = ParseRecordObject(p, shape, member.first, member.count, values, arena);
            break;
        case RecordShape::Member::Array:
            p = ParseRecordArray(p, shape, member, values, arena);
            break;
        }
        if (!p)
            return nullptr;
    }
    p = SkipSpaces(p, m_end);
    return p < m_end && *p == '}' ? p + 1 : nullptr;
}

const char* JsonReader::ParseRecordArray(const char* p, const RecordShape& shape, const RecordShape::Member& member,
                                         std::vector<JsonNode>& values, StringArena& arena) const
{
    if (*p != '[')
        return nullptr;
    const size_t header = values.size();
    values.emplace_back();
    values[header].type = JsonType::Array;
    p = SkipSpaces(p + 1, m_end);
    if (p < m_end && *p == ']')
        return p + 1;
    for (uint32_t elements = 1;; ++elements) {
        p = ParseRecordObject(p, shape, member.first, member.count, values, arena);
        if (!p)
            return nullptr;
        values[header].size = elements;
        p = SkipSpaces(p, m_end);
        if (p < m_end && *p == ']')
            return p + 1;
        if (p >= m_end || *p != ',')
            return nullptr;
        p = SkipSpaces(p + 1, m_end);
    }
}

bool JsonReader::ParseRecord(const RecordShape& shape, std::vector<JsonNode>& values, StringArena& arena)
{
    if (m_stopped)
        return false;
    const StringArena::Mark mark = arena.GetMark();
    const char* end;
    if (shape.plain) {
        values.resize(shape.rootCount);
        end = ParsePlainRecord(m_p, shape, values.data(), arena);
    } else {
        values.clear();
        end = ParseRecordObject(m_p, shape, 0, shape.rootCount, values, arena);
    }
    if (!end) {
        arena.Release(mark);
        return false;
    }
    m_p = end;
    return true;
}

bool JsonReader::OpenContainer()
{
    SkipBlanks();
    if (AtEnd() || (*m_p != '{' && *m_p != '['))
        return false;
    return Open(nullptr);
}

bool JsonReader::NextInContainer(std::string* memberName)
{
    if (m_stack.empty())
        return false;
    if (!m_stopped && Step(m_stack.back(), memberName, nullptr)) {
        ++m_stack.back().count;
        return true;
    }
    m_stack.pop_back();
    return false;
}

std::string JsonReader::Describe(const JsonError& error) const
{
    const char* at = m_begin + error.offset;
    size_t line = 1;
    const char* lineStart = m_begin;
    for (const char* p = m_begin; p < at;) {
        const void* nl = std::memchr(p, '\n', size_t(at - p));
        if (!nl)
            break;
        ++line;
        p = lineStart = static_cast<const char*>(nl) + 1;
    }
    size_t column = 1;
    for (const char* p = lineStart; p < at; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++column;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + error.what;
}
