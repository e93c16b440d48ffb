/*
 * Reads JSON text with one cursor and a stack of open containers, either into a JsonDocument or,
 * without one, only checking the text and passing over it. ParseValue reads a whole value in a
 * loop rather than by recursion, while OpenContainer and NextInContainer let a caller walk a
 * container and read each value itself. Both use the same stack and Step functions, so ParseValue
 * may run inside a walk. Faults are recorded and reading goes on, with a Null or Invalid node for
 * a value that could not be read, until the error limit or too deep nesting stops the reader.
 */
#include "JsonReader.h"

#include <cstring>

#include "ByteScan.h"
#include "JsonTokens.h"

namespace {

using ByteScan::IsBlank;
using ByteScan::IsDigit;
using ByteScan::IsLetter;

// Tells a forgotten comma from a stray character: in `[1 2]` the 2 is taken as the next element,
// in `[1 ;]` the semicolon is passed over.
bool StartsValue(char c)
{
    return c == '{' || c == '[' || c == '"' || c == '-' || IsDigit(c) || IsLetter(c);
}

}  // namespace

JsonReader::JsonReader(const char* begin, const char* end) : m_begin(begin), m_end(end), m_p(begin) {}

// The error that fills the list also stops the reader, so code that reports one tests m_stopped
// before looking further.
void JsonReader::Error(const char* at, std::string what)
{
    if (m_errors.size() < kMaxErrors)
        m_errors.push_back({size_t(at - m_begin), std::move(what)});
    if (m_errors.size() >= kMaxErrors)
        m_stopped = true;
}

// `limit` bounds where the search steps, not the result: a comment begun before it may carry the
// cursor past it, and a bracket found there still counts.
bool JsonReader::SkipToDocumentStart(const char* limit)
{
    // Comments are passed over whole, so a bracket inside one starts nothing.
    while (m_p < limit && *m_p != '{' && *m_p != '[') {
        if (*m_p == '/' && m_end - m_p >= 2 && (m_p[1] == '/' || m_p[1] == '*')) {
            const bool line = m_p[1] == '/';
            const char* close = line ? static_cast<const char*>(std::memchr(m_p, '\n', size_t(m_end - m_p)))
                                     : static_cast<const char*>(memmem(m_p + 2, size_t(m_end - m_p - 2), "*/", 2));
            m_p = close ? close + (line ? 1 : 2) : m_end;
            continue;
        }
        ++m_p;
    }
    return m_p < m_end && (*m_p == '{' || *m_p == '[');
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
        // The frame keeps an index, not a pointer, as the node array may move when it grows; -1
        // stands for no node.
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
        // Everything added since Open belongs to the subtree: for `[1,[2]]` the nodes are array,
        // 1, array, 2, so both arrays end at 4.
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
    // Only frames above this depth belong to the value, so containers a caller entered with
    // OpenContainer stay open.
    const size_t base = m_stack.size();
    if (!AtEnd() && (*m_p == '{' || *m_p == '[')) {
        if (!Open(doc))
            return -1;
    } else {
        ParseScalar(doc);
        return first;
    }
    while (m_stack.size() > base && !m_stopped) {
        // False also comes at the end of the input, so containers left open there are closed one
        // by one and get their `end`.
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

// True leaves the cursor where a value is due, which must be read before the next Step; false
// means the container is over or the reader stopped.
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
            // Anything but `]` counts as an element: `[,1]` gives an error and a Null from
            // ParseScalar, which leaves the comma, then the 1, so its size is 2.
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
            // Cleared before the name is read, so after a failed name the next pass looks for a
            // comma or `}`. In `{a 1, "b":2}` the a is reported and skipped, then the 1, and
            // reading picks up at the comma with b.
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
        // Stops at punctuation, so `{a:1}` reaches its colon and keeps the member. strchr also
        // matches its terminating zero, so a zero byte ends the name too.
        while (m_p < m_end && !IsBlank(*m_p) && !std::strchr("\":,{}[]", *m_p))
            ++m_p;
        SkipBlanks();
        if (AtEnd() || *m_p != ':')
            return false;
        JsonNode key;
        key.type = JsonType::String;
        // The size stays 0, so the member gets an empty name; the key node is still needed, as a
        // member is a key followed by its value.
        key.text = m_p;
        AddNode(doc, key);
        if (name)
            name->clear();
    }
    SkipBlanks();
    // With the colon missing the member is kept: `{"a" 1}` gives one error and a member a with the
    // value 1.
    if (!AtEnd() && *m_p == ':')
        ++m_p;
    else
        Error(m_p, "expected ':' after a member name");
    SkipBlanks();
    return true;
}

bool JsonReader::ParseString(JsonDocument* doc, JsonNode* node, std::string* copy)
{
    using JsonTokens::StringFault;
    const char* open = m_p;
    const char* body = m_p + 1;
    JsonTokens::StringBody scan;
    auto fault = [&](const char* at, StringFault kind) {
        switch (kind) {
        case StringFault::Unclosed:
            Error(open, "string not closed at the end of the input");
            return false;
        case StringFault::BadUnicodeEscape:
            Error(at, "invalid \\u escape: expected four hexadecimal digits");
            break;
        case StringFault::BadEscape:
            Error(at, "invalid escape sequence");
            break;
        case StringFault::BadUtf8:
            return true;  // repaired: made U+FFFD when decoded
        }
        return !m_stopped;
    };
    // Only a string that is kept needs its UTF-8 checked.
    const char* close = doc || copy ? JsonTokens::ScanString<true>(body, m_end, scan, fault)
                                    : JsonTokens::ScanString<false>(body, m_end, scan, fault);
    if (!close) {
        m_p = m_end;
        return false;
    }
    m_p = close + 1;
    const size_t raw = size_t(close - body);
    if (raw > (size_t(1) << 30)) {  // its cell text must fit the node
        Error(open, "string longer than 1 GiB");
        return false;
    }
    if (!scan.decode) {
        node->text = body;
        node->size = uint32_t(raw);
        node->flags |= JsonNode::kAsWritten | (scan.carriageReturn ? JsonNode::kCarriageReturn : 0);
        if (copy)
            copy->assign(body, raw);
        return true;
    }
    if (doc) {
        // Room for the worst case: a bad byte becomes U+FFFD, three bytes in UTF-8. Ten raw bytes
        // reserve 30; if 8 are written, 22 go back, which works only because this is the arena's
        // latest allocation.
        char* out = doc->arena.Allocate(raw * 3);
        char* stop = JsonTokens::DecodeString(body, close, out);
        doc->arena.Trim(raw * 3 - size_t(stop - out));
        node->text = out;
        node->size = uint32_t(stop - out);
    }
    if (copy) {
        copy->resize(raw * 3);
        char* stop = JsonTokens::DecodeString(body, close, copy->data());
        copy->resize(size_t(stop - copy->data()));
    }
    return true;
}

void JsonReader::ParseNumber(JsonDocument* doc)
{
    const char* start = m_p;
    bool integer;
    const char* point;
    const char* p = JsonTokens::ScanNumber(start, m_end, integer, point);
    JsonNode n;
    if (p) {
        n = JsonNode::Number(start, p, integer, point);
    } else {
        p = start;
        // Takes the whole run of number-like characters, so a malformed number costs one error and
        // the cursor lands after it.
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
        // Setting bit 0x20 turns `T` (0x54) into `t` (0x74) and leaves digits as they are, while
        // `_` becomes 0x7F, so neither can pass for a letter.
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

// Every path adds one node to a document, even after an error, so a member name already added
// still gets its value.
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
        // A closing bracket or comma is not consumed, so ParseValue outside any container returns
        // with the cursor still on it; a loop over top-level values has to step past it, as
        // JsonLines::Next does.
        Error(m_p, "expected a value");
        // A closing bracket is left for its container; anything else is passed over.
        if (c != '}' && c != ']' && c != ',')
            ++m_p;
        JsonNode n;
        n.type = JsonType::Null;
        AddNode(doc, n);
    }
}

bool JsonReader::OpenContainer()
{
    SkipBlanks();
    if (AtEnd() || (*m_p != '{' && *m_p != '['))
        return false;
    return Open(nullptr);
}

// Acts on the innermost open container: the caller reads the value after each true, and walks a
// nested container to its false before going on with the outer one. Once the reader has stopped,
// each call drops one frame, so a walk still ends.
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
    // Columns count characters, not bytes: continuation bytes (10xxxxxx) are left out. For an
    // error at the x of `é x`, three bytes in, only 0xC3 and the space count, so the column is 3.
    for (const char* p = lineStart; p < at; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++column;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + error.what;
}
