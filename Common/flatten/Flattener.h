// Flattener: turns JSON values into table rows: the definition of the
// table's content.
//
// Columns are named by JSON paths (PathTree). Every array element yields a
// row that repeats the cells of its enclosing row and carries the element's
// number; the members of an object are visited in the order MemberOrder
// defines. A row is written as a line (LineWriter) the moment it is
// emitted: after each element of an array if a cell was set since the last
// emission, and once at the end for the top-level row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "FlatTable.h"
#include "JsonDocument.h"
#include "LineWriter.h"
#include "MemberOrder.h"
#include "PathTree.h"
#include "Row.h"
#include "Table.h"

class ElementSource;

class Flattener {
public:
    // Writes into `flat`. `leads`: an array's element lines are written
    // after the leads of the arrays they are within (see Lead), not from all
    // of their cells.
    explicit Flattener(FlatTable& flat, bool leads = true);

    bool StripTags() const { return m_lines.StripTags(); }

    static constexpr int kRootPath = PathTree::kRoot;

    // Flattens one value (and everything below it) into `row`.
    void LoadJSONRecursive(const JsonDocument& doc, uint32_t node, int path, Row& row);

    // An array whose elements arrive one at a time.
    struct Array {
        int path = kRootPath;
        Row* row = nullptr;
        int column = -1;  // of the element numbers, once the first element came
        uint64_t count = 0;
        // The array whose element holds this one, and our lead (see Lead).
        Array* outer = nullptr;
        std::string lead;
        bool leadMade = false;
    };
    // Flattens the elements `source` gives as those of the array at `path`
    // of `row` (the top-level row for a top-level sequence), numbered after
    // `numberedAfter`; their count.
    uint64_t Sequence(int path, Row& row, ElementSource& source, uint64_t numberedAfter = 0);
    void Element(Array& array, const JsonDocument& doc, uint32_t node);

    // Emits the top-level row if cells were set since the last emission.
    void Finish(Row& top);

    // Takes over the table of `part`, which flattened the elements that
    // follow those of `array` in the same sequence, on its own, with the
    // columns ours had before the sequence (or some of ours since) and none
    // of its row's cells; its lines' cells are put in our columns' order
    // when `reorder` allows (Table::AppendPart); `count`: how many elements
    // it flattened, numbered after `numberedAfter`, which `array` then has
    // more. No, with nothing changed, when its columns cannot be taken: its
    // elements must then be flattened here, in order.
    Table::Appended Join(Flattener& part, Array& array, uint64_t count, uint64_t numberedAfter, bool reorder);

    // The order of an object's members, and what a name given twice does.
    MemberOrder Order() { return MemberOrder(m_paths); }
    // The path of member `name` of the object at `parent`, and the name of
    // a member's path.
    int MemberPath(int parent, std::string_view name) { return m_paths.Member(parent, name); }
    std::string_view MemberName(int path) { return m_paths[path].name; }
    // Pads `row` with empty cells up to the number of columns.
    void Extend(Row& row)
    {
        if (row.size() < m_table.Columns())
            row.resize(m_table.Columns());
    }
    const std::vector<std::string>& Columns() const;

    // For elements flattened another way (RecordLines): the row of the next
    // element of `array` (the array's row and the element's number), or
    // the next element's number alone.
    Row& ElementRow(Array& array);
    uint64_t NextNumber(Array& array) { return ++array.count; }
    // The lead of `array`: the text of the cells of its row before its
    // elements' numbers, from the outer array's numbers on (from the first
    // cell when there is none), each after a comma but the line's first.
    // An element's line starts with the leads from the outermost array in;
    // made once for the array.
    const std::string& Lead(Array& array);
    // How many lines were written after their array's leads (of which how
    // many straight from plain values), and how many numbers from their own
    // digits.
    uint64_t LeadLines() const { return m_leadLines; }
    uint64_t ValueLines() const { return m_valueLines; }
    uint64_t OwnDigits() const { return m_lines.OwnDigits(); }

private:
    struct Member {
        int path;
        uint32_t value;
    };

    Array BeginArray(int path, Row& row)
    {
        Array array;
        array.path = path;
        array.row = &row;
        array.outer = m_open.empty() ? nullptr : m_open.back();
        return array;
    }
    void EndArray(Array& array);
    void Object(const JsonDocument& doc, uint32_t node, int path, Row& row);
    void SetCell(Row& row, int column, const Cell& cell);
    void Emit(const Row& row);
    void EmitElement(Array& array, const Row& row);
    bool MakeLeads(Array& array);
    void LineLeads(const Array& array);
    bool PlainValues(Array& array, const JsonDocument& doc, uint32_t from, uint32_t end);

    Table& m_table;
    LineWriter& m_lines;
    PathTree& m_paths;
    bool m_leads;
    bool m_rowWritten = true;
    std::vector<Array*> m_open;              // arrays whose element is being flattened, innermost last
    std::vector<std::string_view> m_lineLeads;  // the leads of a line, outermost first
    uint64_t m_leadLines = 0;
    uint64_t m_valueLines = 0;
    std::vector<Member> m_members;
    std::deque<Row> m_rowPool;  // one element row per array nesting level
    size_t m_depth = 0;
};
