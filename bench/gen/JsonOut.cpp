/*
 * Formats JSON strings, keys and numbers as text and hands them to Raw and Char, while Flush moves
 * the buffered bytes to the file. Nothing here adds commas or checks nesting, so callers must emit
 * tokens in valid order.
 */
#include "JsonOut.h"

#include <charconv>
#include <cinttypes>

void JsonOut::Str(std::string_view text)
{
    Char('"');
    for (char c : text) {
        switch (c) {
        case '"': Raw("\\\""); break;
        case '\\': Raw("\\\\"); break;
        case '\n': Raw("\\n"); break;
        case '\r': Raw("\\r"); break;
        case '\t': Raw("\\t"); break;
        default:
            // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, out of this
            // branch.
            if (static_cast<unsigned char>(c) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
                Raw(esc);
            } else {
                Char(c);
            }
        }
    }
    Char('"');
}

// The text must already be escaped; a bare quote would end the string early.
void JsonOut::EscapedStr(std::string_view escaped)
{
    Char('"');
    Raw(escaped);
    Char('"');
}

void JsonOut::Key(std::string_view name)
{
    Str(name);
    Char(':');
}

void JsonOut::Int(int64_t value)
{
    char text[24];
    int n = std::snprintf(text, sizeof text, "%" PRId64, value);
    Raw(std::string_view(text, static_cast<size_t>(n)));
}

void JsonOut::Fixed(int64_t value, int decimals)
{
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The sign is printed separately because the whole part can be zero: -5 with 2 decimals gives
    // 0 and 05, so "-0.05".
    uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
    char text[48];
    int n = std::snprintf(text, sizeof text, "%s%" PRIu64 ".%0*" PRIu64, value < 0 ? "-" : "",
                          magnitude / scale, decimals, magnitude % scale);
    Raw(std::string_view(text, static_cast<size_t>(n)));
}

void JsonOut::Double(double value)
{
    // 17 significant digits read back exactly, but 0.1 becomes 0.10000000000000001.
    char text[32];
    int n = std::snprintf(text, sizeof text, "%.17g", value);
    Raw(std::string_view(text, static_cast<size_t>(n)));
}

void JsonOut::ShortestDouble(double value)
{
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator, so the length comes from result.ptr.
    Raw(std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

bool JsonOut::Flush()
{
    if (m_file && !m_buffer.empty()) {
        if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            m_failed = true;
        // Dropped even after a short write; m_failed stays set, so later calls also return false.
        m_buffer.clear();
    }
    return !m_failed;
}
