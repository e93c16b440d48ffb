// JsonReader: a tolerant, recovering JSON parser over one byte buffer.
//
// Tolerated silently: // and /* */ comments, true/false/null in any letter
// case, containers left open at the end of the input, raw control characters
// and line breaks inside strings, any text before a document's first '{' or
// '['. Everything else that is malformed is recorded as an error (with its
// byte offset; Describe() turns it into "line L, column C: ..."), the parser
// recovers where it can and stops after kMaxErrors errors.
//
// The parser is iterative (an explicit stack), so nesting costs no call
// stack; nesting deeper than kMaxDepth is an error that ends the parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "JsonDocument.h"

struct JsonError {
    size_t offset;
    std::string what;
};

class JsonReader {
public:
    static constexpr size_t kMaxErrors = 30;
    // Deep enough for any real document; the flattening of n nested arrays
    // costs about n * n cells, so the limit also bounds that.
    static constexpr size_t kMaxDepth = 1000;

    JsonReader(const char* begin, const char* end);

    const char* Cursor() const { return m_p; }
    const char* End() const { return m_end; }
    void SetCursor(const char* p) { m_p = p; }

    // Moves to the next '{' or '[' at or after the cursor; false when none.
    bool SkipToDocumentStart() { return SkipToDocumentStart(m_end); }
    // The same, looking no further than `limit` (a comment that starts
    // before it is passed whole); false when none is found by then.
    bool SkipToDocumentStart(const char* limit);
    // Moves past blanks and comments; false at the end of the input.
    bool SkipToValue()
    {
        SkipBlanks();
        return !AtEnd();
    }

    // Parses one value at the cursor (after blanks and comments). With a
    // document the value's nodes are appended to it; without, the value is
    // only checked and skipped. Returns the index of its node, or -1.
    int64_t ParseValue(JsonDocument* doc);

    // Walking a container without building it: after Open, each Next call
    // moves to the next element (or member value, having read its name) and
    // returns false when the container is closed.
    bool OpenContainer();  // consumes '{' or '[' at the cursor
    // Reads on as inside an array whose '[' lies before the cursor, which is
    // at one of its elements (a later stretch of an array read on its own).
    void EnterArray() { m_stack.push_back({-1, 0, false, true}); }
    // Leaves the array entered or opened last, whose end another reader
    // found (the reader of a later stretch); the cursor is set after it.
    void LeaveArray()
    {
        if (!m_stack.empty())
            m_stack.pop_back();
    }
    bool NextInContainer(std::string* memberName);

    bool Stopped() const { return m_stopped; }
    bool HasErrors() const { return !m_errors.empty(); }
    const std::vector<JsonError>& Errors() const { return m_errors; }
    // "line L, column C: what" for an error, counted over the whole buffer.
    std::string Describe(const JsonError& error) const;

private:
    struct Frame {
        int64_t node;  // -1 when not built
        uint32_t count;
        bool object;
        bool first;
    };

    void Error(const char* at, std::string what);
    void SkipBlanks()
    {
        // Compact JSON mostly has nothing to skip.
        if (m_p < m_end && static_cast<unsigned char>(*m_p) > ' ' && *m_p != '/')
            return;
        SkipBlanksSlow();
    }
    void SkipBlanksSlow();
    bool AtEnd() const { return m_p >= m_end; }
    bool Step(Frame& frame, std::string* memberName, JsonDocument* doc);
    bool StepArray(Frame& frame);
    bool StepObject(Frame& frame, std::string* memberName, JsonDocument* doc);
    bool ReadMemberName(std::string* name, JsonDocument* doc);
    bool Open(JsonDocument* doc);
    void Close(JsonDocument* doc);
    void ParseScalar(JsonDocument* doc);
    bool ParseString(JsonDocument* doc, JsonNode* node, std::string* copy);
    void ParseNumber(JsonDocument* doc);
    void ParseLiteral(JsonDocument* doc);
    void AddNode(JsonDocument* doc, const JsonNode& node);

    const char* m_begin;
    const char* m_end;
    const char* m_p;
    std::vector<Frame> m_stack;
    std::vector<JsonError> m_errors;
    bool m_stopped = false;
};
