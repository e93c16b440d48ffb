/*
 * Gives each JSON path a small integer id, its position in m_nodes, and makes a node when the path
 * is first met. Member tries the hinted child, then the index or a scan, and appends a child on a
 * miss. Elements and KeyColumn keep their answer in the node, so later calls just read it.
 */
#include "PathTree.h"

#include <cstring>

#include "Table.h"

namespace {
constexpr size_t kIndexedChildren = 16;

inline bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

PathTree::PathTree()
{
    m_nodes.emplace_back();
}

int PathTree::Member(int parent, std::string_view name)
{
    Node& p = m_nodes[size_t(parent)];
    std::vector<Node::Child>& children = p.children;
    // Records repeat their member order: the child after the last one found
    // is the likely one.
    if (p.hint < children.size() && SameName(children[p.hint].name, name))
        return children[p.hint++].id;
    if (!p.index.Empty()) {
        const uint32_t i = p.index.Find(name);
        if (i != NameIndex::kNone) {
            p.hint = i + 1;
            return children[i].id;
        }
    } else {
        for (size_t i = 0; i < children.size(); ++i) {
            if (SameName(children[i].name, name)) {
                p.hint = uint32_t(i + 1);
                return children[i].id;
            }
        }
    }
    // p and children stay valid across the push_back below, as a deque's growth at the end moves
    // no node.
    Node child;
    child.name = name;
    child.path = p.path.empty() ? std::string(name) : p.path + "/" + std::string(name);
    const int id = int(m_nodes.size());
    m_nodes.push_back(std::move(child));
    // Viewed in the stored node, not in `child`, whose text is moved from and dies on return.
    const std::string_view stored = m_nodes.back().name;
    children.push_back({stored, id});
    p.hint = uint32_t(children.size());
    // The 17th child puts all 17 in the index, later ones go in singly; so a miss there needs no
    // scan.
    if (children.size() > kIndexedChildren) {
        if (p.index.Empty()) {
            for (uint32_t i = 0; i < children.size(); ++i)
                p.index.Add(children[i].name, i);
        } else {
            p.index.Add(stored, uint32_t(children.size() - 1));
        }
    }
    return id;
}

int PathTree::Elements(int path)
{
    Node& p = m_nodes[size_t(path)];
    if (p.elements < 0) {
        Node e;
        e.path = (p.path.empty() ? std::string("/") : p.path) + "[]";
        p.elements = int(m_nodes.size());
        m_nodes.push_back(std::move(e));
    }
    return p.elements;
}

int PathTree::KeyColumn(int path, Table& table)
{
    Node& p = m_nodes[size_t(path)];
    if (p.column < 0) {
        const size_t before = table.Columns();
        p.column = table.ColumnOf(p.path.empty() ? std::string_view("/") : std::string_view(p.path));
        // With 5 columns before, a new one is numbered 5 or more; a lower number was there
        // already.
        m_sharesColumns = m_sharesColumns || size_t(p.column) < before;
    }
    return p.column;
}
