#include "JsonPointer.h"

#include "JsonReader.h"

std::optional<JsonPointer> JsonPointer::Parse(std::string_view text)
{
    JsonPointer pointer;
    pointer.m_text = text;
    if (text.empty())
        return pointer;
    if (text[0] != '/')
        return std::nullopt;
    std::string token;
    for (size_t at = 1; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '/') {
            pointer.m_tokens.push_back(std::move(token));
            token.clear();
        } else if (text[at] != '~') {
            token += text[at];
        } else if (at + 1 < text.size() && (text[at + 1] == '0' || text[at + 1] == '1')) {
            token += text[++at] == '0' ? '~' : '/';
        } else {
            return std::nullopt;
        }
    }
    return pointer;
}

// The array index a token names: digits, no leading zero ("-", the place
// after the last element, names no value).
std::optional<size_t> JsonPointer::Index(std::string_view token)
{
    if (token.empty() || token.size() > 18 || (token.size() > 1 && token[0] == '0'))
        return std::nullopt;
    size_t index = 0;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
        index = index * 10 + size_t(c - '0');
    }
    return index;
}

// Opens the container at the cursor and moves to its member or element
// `token`. False, with the container closed, when it has none; false with
// nothing read when the value at the cursor is no container.
bool JsonPointer::Enter(JsonReader& reader, const Skip& skip, const std::string& token) const
{
    if (!reader.SkipToValue())
        return false;
    const char open = *reader.Cursor();
    if ((open != '{' && open != '[') || !reader.OpenContainer())
        return false;
    const std::optional<size_t> index = open == '[' ? Index(token) : std::nullopt;
    std::string name;
    for (size_t at = 0; reader.NextInContainer(open == '{' ? &name : nullptr); ++at) {
        if (open == '{' ? name == token : index && at == *index)
            return true;
        skip(reader);
        if (reader.HasErrors() || reader.Stopped()) {
            Leave(reader, skip, 1);
            return false;
        }
    }
    return false;
}

bool JsonPointer::Seek(JsonReader& reader, const Skip& skip, size_t& depth) const
{
    depth = 0;
    for (const std::string& token : m_tokens) {
        const char* at = reader.Cursor();
        if (!Enter(reader, skip, token)) {
            if (reader.Cursor() == at && reader.SkipToValue())
                skip(reader);  // a plain value where a container was looked for
            Leave(reader, skip, depth);
            depth = 0;
            return false;
        }
        ++depth;
    }
    return reader.SkipToValue();
}

void JsonPointer::Leave(JsonReader& reader, const Skip& skip, size_t depth)
{
    for (; depth > 0; --depth)
        while (reader.NextInContainer(nullptr))
            skip(reader);
}
