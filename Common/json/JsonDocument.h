// JsonDocument: a parsed JSON value tree stored as a flat array of nodes in
// document order (a "tape"). Containers record where their subtree ends, so
// siblings are reached by skipping. Strings and numbers point at their text:
// into the input buffer when it needed no change, otherwise into the
// document's arena (unescaped strings, repaired UTF-8).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class JsonType : uint8_t { Invalid, Null, Bool, Number, String, Array, Object };

struct JsonNode {
    // Facts about the JSON text, found while reading it (what a table
    // makes of them is the writer's business, see CellHints):
    // kInteger (numbers): neither fraction nor exponent.
    // kTrue (booleans).
    // kAsWritten (strings): the text is the string as written: it had no
    //   escape (so it holds no quote).
    // kCarriageReturn (strings): the text holds a carriage return.
    // kDecoded (strings): decoded by the decoder its reader was given
    //   (RecordShape::decode) rather than the reader's own.
    enum Flags : uint8_t { kInteger = 1, kTrue = 2, kAsWritten = 4, kCarriageReturn = 8, kDecoded = 16 };

    JsonType type = JsonType::Invalid;
    uint8_t flags = 0;
    // Number: where its decimal point is in its text, when it is a plain
    // decimal (no exponent) with the point within 65,535 bytes; else 0.
    uint16_t point = 0;
    // String/Number: byte length of the text. Array: elements. Object: members
    // as written (a repeated name counts each time).
    uint32_t size = 0;
    union {
        const char* text;  // String, Number
        uint32_t end;      // Array, Object: index one past the subtree
    };

    JsonNode() : text(nullptr) {}
    std::string_view Text() const { return {text, size}; }
    bool IsContainer() const { return type == JsonType::Array || type == JsonType::Object; }

    // The node of the number [begin, end) as JsonTokens::ScanNumber found it.
    [[gnu::always_inline]] static JsonNode Number(const char* begin, const char* end, bool integer, const char* point)
    {
        JsonNode n;
        n.type = JsonType::Number;
        n.text = begin;
        n.flags = integer ? kInteger : 0;
        const size_t at = point ? size_t(point - begin) : 0;
        n.point = at <= UINT16_MAX ? uint16_t(at) : 0;
        n.size = uint32_t(end - begin);
        return n;
    }
};

// Stable storage for strings that differ from their input text. Blocks are
// never moved, so pointers stay valid until Release or Clear.
class StringArena {
public:
    struct Mark {
        size_t block = 0;
        size_t used = 0;
    };

    char* Allocate(size_t size);
    // Gives back the last `size` bytes of the latest allocation.
    void Trim(size_t size) { m_blocks[m_current].used -= size; }
    Mark GetMark() const { return {m_current, m_blocks.empty() ? 0 : m_blocks[m_current].used}; }
    void Release(Mark mark);
    void Clear() { Release({}); }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Block> m_blocks;
    size_t m_current = 0;
};

class JsonDocument {
public:
    std::vector<JsonNode> nodes;
    StringArena arena;
    std::string ownedText;  // the input, when the document owns it

    void Clear()
    {
        nodes.clear();
        arena.Clear();
    }
    // Index of the node after `index` and its subtree.
    uint32_t Next(uint32_t index) const
    {
        const JsonNode& n = nodes[index];
        return n.IsContainer() ? n.end : index + 1;
    }
};
