// wxJSONValue: a read-only handle on one value of a parsed JSON document.
// Copies are cheap: they share the document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "JsonDocument.h"

class wxJSONValue {
public:
    wxJSONValue() = default;
    wxJSONValue(std::shared_ptr<const JsonDocument> doc, uint32_t node) : m_doc(std::move(doc)), m_node(node) {}

    JsonType GetType() const { return m_doc ? Node().type : JsonType::Invalid; }
    bool IsValid() const { return GetType() != JsonType::Invalid; }
    bool IsObject() const { return GetType() == JsonType::Object; }
    bool IsArray() const { return GetType() == JsonType::Array; }

    // Elements of an array, distinct members of an object, else 0.
    size_t Size() const;
    // Member names in document order; a repeated name once, at its first place.
    std::vector<std::string> GetMemberNames() const;
    // The member's value (the last one of a repeated name), or an invalid value.
    wxJSONValue ItemAt(std::string_view name) const;
    wxJSONValue ItemAt(size_t index) const;
    // Text form: numbers as they go into the CSV, strings unquoted,
    // "true", "false", "null"; empty for containers.
    std::string AsString() const;

    const JsonDocument* Document() const { return m_doc.get(); }
    uint32_t NodeIndex() const { return m_node; }

private:
    const JsonNode& Node() const { return m_doc->nodes[m_node]; }

    std::shared_ptr<const JsonDocument> m_doc;
    uint32_t m_node = 0;
};
