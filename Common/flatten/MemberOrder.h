// MemberOrder: the order in which the members of an object are flattened,
// and what a name the object gives twice does. The Flattener hands it out
// (Flattener::Order); every other reader of objects either asks it or
// hands the object back to the Flattener.
//
// An object's members are visited in three passes: its plain values
// (strings, numbers, literals), then its objects, then its arrays, each
// pass in the order written. So every row emitted for an array's element
// already holds all the plain values of the objects around it; and, as the
// arrays come last and in the order written, a reader may stream them as
// they come once the other members are flattened. A name given twice keeps
// the place of its first member and takes the value of its last.
#pragma once

#include <cstdint>
#include <vector>

#include "JsonDocument.h"
#include "PathTree.h"

class MemberOrder {
public:
    enum class Pass : uint8_t { Plain, Object, Array };
    static constexpr int kPasses = 3;
    // The pass visited last, its members in the order written.
    static constexpr Pass kLast = Pass::Array;

    static Pass Of(JsonType type)
    {
        return type == JsonType::Object ? Pass::Object : type == JsonType::Array ? Pass::Array : Pass::Plain;
    }
    // Of a value from its text's first byte.
    static Pass OfText(char first) { return first == '{' ? Pass::Object : first == '[' ? Pass::Array : Pass::Plain; }

    explicit MemberOrder(PathTree& paths) : m_paths(&paths) {}

    // Starts the listing of an object's members; its mark, for Add.
    uint64_t Open() { return m_paths->NewVisit(); }

    // Lists `member` (of a type with the member's path in `path`) among the
    // members of the object opened as `object`, in `members`. A name given
    // before keeps its place and takes this value: false then.
    template <typename Member>
    bool Add(std::vector<Member>& members, uint64_t object, const Member& member)
    {
        PathTree::Node& node = (*m_paths)[member.path];
        if (node.stamp == object) {
            members[node.slot] = member;
            return false;
        }
        node.stamp = object;
        node.slot = members.size();
        members.push_back(member);
        return true;
    }

    // Calls `visit(member)` for members [first, last) of `members` in the
    // order they are flattened, `pass(member)` telling each one's pass.
    // Each member is copied first: `visit` may list more in `members`.
    template <typename Member, typename PassOf, typename Visitor>
    static void Visit(const std::vector<Member>& members, size_t first, size_t last, PassOf&& pass, Visitor&& visit)
    {
        for (int p = 0; p < kPasses; ++p) {
            for (size_t i = first; i < last; ++i) {
                const Member member = members[i];
                if (int(pass(member)) == p)
                    visit(member);
            }
        }
    }

private:
    PathTree* m_paths;
};
