// PathTree: the JSON paths met so far, as a tree of nodes, so that a member
// costs one lookup (most often a single comparison, as records repeat their
// member order) instead of building its path text.
//
// A path's text is the column key: member names joined by "/", "[]" after
// an array's key for its elements; the key of the top level is "/".
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "NameIndex.h"

class Table;

class PathTree {
public:
    static constexpr int kRoot = 0;  // the top level: the empty path

    struct Node {
        std::string path;
        std::string name;
        int column = -1;    // of the path's key, once it has one
        int elements = -1;  // the path of its elements, when an array
        // Marks of the last visit of an object that met this path as a
        // member (see NewVisit), and where that visit listed it.
        uint64_t stamp = 0;
        size_t slot = 0;

        // The tree's own: the members met below this path.
        struct Child {
            std::string_view name;  // the child's own Node::name
            int id;
        };
        std::vector<Child> children;
        // Name to position in `children`, for objects with many members.
        NameIndex index;
        uint32_t hint = 0;
    };

    PathTree();

    Node& operator[](int path) { return m_nodes[size_t(path)]; }
    // The path of member `name` of the object at `parent`.
    int Member(int parent, std::string_view name);
    // The path of the elements of the array at `path`.
    int Elements(int path);
    // The column of the path's key in `table`, created on first use.
    int KeyColumn(int path, Table& table);
    // Whether a path was given a column that was there before it: one
    // another path's key names too (a member named "a[]/b", say) or that
    // the table was given to start with.
    bool SharesColumns() const { return m_sharesColumns; }
    // A new mark for Node::stamp.
    uint64_t NewVisit() { return ++m_visit; }

private:
    std::deque<Node> m_nodes;  // a deque never moves its nodes: names stay put
    uint64_t m_visit = 0;
    bool m_sharesColumns = false;
};
