// JsonPointer: a path to one value inside a JSON document, as RFC 6901
// writes it: "" for the whole document, else "/" before each member name
// or array index, "~1" standing for '/' and "~0" for '~' in names.
//
// Seek walks a JsonReader from the value at its cursor down to the value
// the pointer names, without building anything: members and elements on
// the way are passed over by a callback (which also checks them).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonReader;

class JsonPointer {
public:
    JsonPointer() = default;

    // The pointer `text` names, or nothing when it is not one (it does not
    // start with '/', or a '~' is not followed by '0' or '1').
    static std::optional<JsonPointer> Parse(std::string_view text);

    // True for "": the whole document.
    bool Whole() const { return m_tokens.empty(); }
    const std::string& Text() const { return m_text; }

    // Passes over the value at the reader's cursor.
    using Skip = std::function<void(JsonReader&)>;

    // From the value at the reader's cursor, moves to the value the pointer
    // names: true with the cursor there and `depth` containers entered
    // around it (Leave closes them). False when there is none; the value
    // at the cursor is then passed over whole (`depth` 0), unless the
    // reader found an error or stopped.
    bool Seek(JsonReader& reader, const Skip& skip, size_t& depth) const;

    // Closes `depth` containers entered by Seek, passing over the rest of
    // their members or elements.
    static void Leave(JsonReader& reader, const Skip& skip, size_t depth);

private:
    static std::optional<size_t> Index(std::string_view token);
    bool Enter(JsonReader& reader, const Skip& skip, const std::string& token) const;

    std::string m_text;
    std::vector<std::string> m_tokens;
};
