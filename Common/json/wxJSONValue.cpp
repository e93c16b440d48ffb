/*
 * Answers queries on one value by walking the document's flat node list, where a container's
 * children follow it directly and Next gives the index after a value's whole subtree. Nothing is
 * cached, so repeated lookups walk again.
 */
#include "wxJSONValue.h"

#include <algorithm>

#include "NumberText.h"

size_t wxJSONValue::Size() const
{
    switch (GetType()) {
    case JsonType::Array:
        return Node().size;
    case JsonType::Object:
        return GetMemberNames().size();
    default:
        return 0;
    }
}

std::vector<std::string> wxJSONValue::GetMemberNames() const
{
    std::vector<std::string> names;
    if (!IsObject())
        return names;
    const JsonNode& n = Node();
    // Keys and values alternate, so stepping over the value at key + 1 lands on the next key: for
    // {"a":1,"b":2} at node 5 the keys are 6 and 8, and the loop ends at 10.
    for (uint32_t key = m_node + 1; key < n.end; key = m_doc->Next(key + 1)) {
        std::string name(m_doc->nodes[key].Text());
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

wxJSONValue wxJSONValue::ItemAt(std::string_view name) const
{
    wxJSONValue found;
    if (!IsObject())
        return found;
    const JsonNode& n = Node();
    // No early exit: a later duplicate must overwrite an earlier match.
    for (uint32_t key = m_node + 1; key < n.end; key = m_doc->Next(key + 1))
        if (m_doc->nodes[key].Text() == name)
            found = wxJSONValue(m_doc, key + 1);
    return found;
}

wxJSONValue wxJSONValue::ItemAt(size_t index) const
{
    if (!IsArray() || index >= Node().size)
        return {};
    // The range check above keeps these steps inside the array; the cost grows with the index.
    uint32_t child = m_node + 1;
    for (size_t i = 0; i < index; ++i)
        child = m_doc->Next(child);
    return wxJSONValue(m_doc, child);
}

std::string wxJSONValue::AsString() const
{
    const JsonNode* n = IsValid() ? &Node() : nullptr;
    switch (GetType()) {
    case JsonType::Null:
        return "null";
    case JsonType::Bool:
        return (n->flags & JsonNode::kTrue) ? "true" : "false";
    case JsonType::Number:
        return NumberText::Format(n->Text(), n->flags & JsonNode::kInteger);
    case JsonType::String:
        return std::string(n->Text());
    default:
        return {};
    }
}
