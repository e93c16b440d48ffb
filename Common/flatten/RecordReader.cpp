#include "RecordReader.h"

#include "ByteScan.h"
#include "JsonReader.h"
#include "JsonTokens.h"

namespace {

using ByteScan::SkipBlanks;

// Whether the member's compact glue (see RecordShape::Member) stands at p,
// with more text after it.
[[gnu::always_inline]] inline bool AtCompact(const char* p, const char* end, const RecordShape::Member& member)
{
    const size_t n = member.compact.size();
    if (n > 16 || end - p <= 16)
        return size_t(end - p) > n && ByteScan::SameBytes(p, member.compact.data(), n);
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

// Reads the text of the record's values in [p, end).
class Walk {
public:
    Walk(const char* end, const RecordShape& shape, StringArena& arena)
        : m_end(end), m_shape(&shape), m_decode(shape.decode), m_arena(arena)
    {
    }
    // For records of any names (Flat).
    Walk(const char* end, RecordShape::Decoder decode, StringArena& arena)
        : m_end(end), m_decode(decode), m_arena(arena)
    {
    }

    const char* ScalarsOnly(const char* p, JsonNode* values) const;
    const char* Object(const char* p, uint32_t first, uint32_t count, std::vector<JsonNode>& values) const;
    const char* Flat(const char* p, std::vector<RecordReader::FlatMember>& members,
                     uint32_t parent = RecordReader::FlatMember::kTop) const;

private:
    const char* Name(const char* p, std::string_view& name) const;
    const char* Value(const char* p, JsonNode& value) const;
    const char* String(const char* p, JsonNode& value) const;
    const char* ToValue(const char* p, const RecordShape::Member& member, bool more) const;
    const char* Array(const char* p, const RecordShape::Member& member, std::vector<JsonNode>& values) const;
    const char* EmptyArray(const char* p) const;
    const char* AfterItem(const char* p, char close, bool& closed) const;

    const char* m_end;
    const RecordShape* m_shape = nullptr;
    RecordShape::Decoder m_decode;
    StringArena& m_arena;
};

[[gnu::always_inline]] inline const char* Walk::String(const char* p, JsonNode& value) const
{
    const char* body = p + 1;
    JsonTokens::StringBody scan;
    // Anything the full reader would report or repair is not for this reader.
    const char* close = JsonTokens::ScanString<true>(body, m_end, scan, [](const char*, JsonTokens::StringFault) {
        return false;
    });
    if (!close)
        return nullptr;
    const size_t raw = size_t(close - body);
    if (raw > (size_t(1) << 30))
        return nullptr;
    value.type = JsonType::String;
    if (scan.decode) {
        char* out = m_arena.Allocate(raw * 3);
        char* stop = m_decode ? m_decode(body, close, out) : JsonTokens::DecodeString(body, close, out);
        m_arena.Trim(raw * 3 - size_t(stop - out));
        value.text = out;
        value.size = uint32_t(stop - out);
        value.flags = m_decode ? JsonNode::kDecoded : 0;
    } else {
        value.text = body;
        value.size = uint32_t(raw);
        value.flags = JsonNode::kAsWritten | (scan.carriageReturn ? JsonNode::kCarriageReturn : 0);
    }
    return close + 1;
}

// The end of the scalar value (string, number, true, false, null) at p, its
// node in `value`; null for anything else.
// Inline in the member loop: a call for each value cost a tenth of the time.
[[gnu::always_inline]] inline const char* Walk::Value(const char* p, JsonNode& value) const
{
    const char c = *p;
    if (c == '"')
        return String(p, value);
    if (c == '-' || ByteScan::IsDigit(c)) {
        bool integer;
        const char* point;
        const char* end = JsonTokens::ScanNumber(p, m_end, integer, point);
        if (!end)
            return nullptr;
        value = JsonNode::Number(p, end, integer, point);
        return end;
    }
    const char* end;
    if ((end = JsonTokens::MatchLiteral(p, m_end, "true")) || (end = JsonTokens::MatchLiteral(p, m_end, "false"))) {
        value.type = JsonType::Bool;
        value.flags = c == 't' ? JsonNode::kTrue : 0;
        return end;
    }
    if ((end = JsonTokens::MatchLiteral(p, m_end, "null"))) {
        value.type = JsonType::Null;
        value.flags = 0;
    }
    return end;
}

// The start of the value of `member`, the next one of the object at p (its
// '{' passed; `more` when a member came before): past the separator, the
// name and the colon, which compact text has in one piece. Null when they
// are not there.
[[gnu::always_inline]] inline const char* Walk::ToValue(const char* p, const RecordShape::Member& member,
                                                        bool more) const
{
    if (AtCompact(p, m_end, member)) {
        p += member.compact.size();
        if (static_cast<unsigned char>(*p) > ' ')
            return p;
        // "name": value, as Python writes by default: the same glue, then
        // blanks.
        p = SkipBlanks(p, m_end);
        return p < m_end ? p : nullptr;
    }
    p = SkipBlanks(p, m_end);
    if (more) {
        if (p >= m_end || *p != ',')
            return nullptr;
        p = SkipBlanks(p + 1, m_end);
    }
    const std::string& name = member.quoted;
    if (size_t(m_end - p) < name.size() || !ByteScan::SameBytes(p, name.data(), name.size()))
        return nullptr;
    p = SkipBlanks(p + name.size(), m_end);
    if (p >= m_end || *p != ':')
        return nullptr;
    p = SkipBlanks(p + 1, m_end);
    return p < m_end ? p : nullptr;
}

// A record of scalar values only (RecordShape::scalarsOnly): each value has
// its place in `values`, so the loop needs no growing list.
const char* Walk::ScalarsOnly(const char* p, JsonNode* values) const
{
    if (p >= m_end || *p != '{')
        return nullptr;
    ++p;
    for (uint32_t i = 0; i < m_shape->rootCount; ++i) {
        if (!(p = ToValue(p, m_shape->members[i], i > 0)) || !(p = Value(p, values[i])))
            return nullptr;
    }
    p = SkipBlanks(p, m_end);
    return p < m_end && *p == '}' ? p + 1 : nullptr;
}

const char* Walk::Object(const char* p, uint32_t first, uint32_t count, std::vector<JsonNode>& values) const
{
    if (p >= m_end || *p != '{')
        return nullptr;
    ++p;
    for (uint32_t i = 0; i < count; ++i) {
        const RecordShape::Member& member = m_shape->members[first + i];
        if (!(p = ToValue(p, member, i > 0)))
            return nullptr;
        switch (member.kind) {
        case RecordShape::Member::Scalar:
            values.emplace_back();
            p = Value(p, values.back());
            break;
        case RecordShape::Member::Object:
            p = Object(p, member.first, member.count, values);
            break;
        case RecordShape::Member::Array:
        case RecordShape::Member::Values:
            p = Array(p, member, values);
            break;
        case RecordShape::Member::EmptyArray:
            p = EmptyArray(p);
            break;
        }
        if (!p)
            return nullptr;
    }
    p = SkipBlanks(p, m_end);
    return p < m_end && *p == '}' ? p + 1 : nullptr;
}

// After a member or an element: past the `close` that ends their object or
// array (`closed`), or past the comma and the blanks after it; nullptr on
// anything else.
[[gnu::always_inline]] inline const char* Walk::AfterItem(const char* p, char close, bool& closed) const
{
    p = SkipBlanks(p, m_end);
    closed = p < m_end && *p == close;
    if (closed)
        return p + 1;
    if (p >= m_end || *p != ',')
        return nullptr;
    return SkipBlanks(p + 1, m_end);
}

// A member name that reads as it is written (no escape), at p.
const char* Walk::Name(const char* p, std::string_view& name) const
{
    if (p >= m_end || *p != '"')
        return nullptr;
    JsonTokens::StringBody scan;
    const char* close = JsonTokens::ScanString<true>(p + 1, m_end, scan, [](const char*, JsonTokens::StringFault) {
        return false;
    });
    if (!close || scan.decode)
        return nullptr;
    name = std::string_view(p + 1, size_t(close - p - 1));
    return close + 1;
}

// An object of scalar values with any names, in the order written.
const char* Walk::Flat(const char* p, std::vector<RecordReader::FlatMember>& members, uint32_t parent) const
{
    if (p >= m_end || *p != '{')
        return nullptr;
    p = SkipBlanks(p + 1, m_end);
    if (p < m_end && *p == '}')
        return p + 1;
    for (;;) {
        const uint32_t index = uint32_t(members.size());
        RecordReader::FlatMember& m = members.emplace_back();
        m.parent = parent;
        if (!(p = Name(p, m.name)))
            return nullptr;
        p = SkipBlanks(p, m_end);
        if (p >= m_end || *p != ':')
            return nullptr;
        p = SkipBlanks(p + 1, m_end);
        if (p < m_end && *p == '{' && parent == RecordReader::FlatMember::kTop) {
            m.value.type = JsonType::Object;  // its members follow, one level only
            if (!(p = Flat(p, members, index)))
                return nullptr;
        } else if (p >= m_end || !(p = Value(p, m.value))) {
            return nullptr;
        }
        bool closed;
        if (!(p = AfterItem(p, '}', closed)) || closed)
            return p;
    }
}

// `[]`, with blanks or not: an array that was empty when the layout was
// learnt has to be empty again.
const char* Walk::EmptyArray(const char* p) const
{
    if (*p != '[')
        return nullptr;
    p = SkipBlanks(p + 1, m_end);
    return p < m_end && *p == ']' ? p + 1 : nullptr;
}

const char* Walk::Array(const char* p, const RecordShape::Member& member, std::vector<JsonNode>& values) const
{
    if (*p != '[')
        return nullptr;
    const size_t header = values.size();
    values.emplace_back();
    values[header].type = JsonType::Array;
    p = SkipBlanks(p + 1, m_end);
    if (p < m_end && *p == ']')
        return p + 1;
    for (uint32_t elements = 1;; ++elements) {
        if (member.kind == RecordShape::Member::Values) {
            values.emplace_back();
            p = Value(p, values.back());
        } else {
            p = Object(p, member.first, member.count, values);
        }
        if (!p)
            return nullptr;
        values[header].size = elements;
        bool closed;
        if (!(p = AfterItem(p, ']', closed)) || closed)
            return p;
    }
}

}  // namespace

const char* RecordReader::Read(const char* p, const char* end, const RecordShape& shape,
                               std::vector<JsonNode>& values, StringArena& arena)
{
    const Walk walk(end, shape, arena);
    if (shape.scalarsOnly) {
        values.resize(shape.rootCount);
        return walk.ScalarsOnly(p, values.data());
    }
    values.clear();
    return walk.Object(p, 0, shape.rootCount, values);
}

bool RecordReader::ReadFlat(JsonReader& reader, RecordShape::Decoder decode, std::vector<FlatMember>& members,
                            StringArena& arena)
{
    if (reader.Stopped())
        return false;
    const StringArena::Mark mark = arena.GetMark();
    members.clear();
    const char* end = Walk(reader.End(), decode, arena).Flat(reader.Cursor(), members);
    if (!end) {
        arena.Release(mark);
        return false;
    }
    reader.SetCursor(end);
    return true;
}
