// ColumnChoice: the columns an output is to have, by the names its header
// would show, in the order wanted. Given as one CSV line (a name holding a
// comma or a quote is quoted, its quotes doubled), matched against the
// table's names when it is saved.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CellOrder;

class ColumnChoice {
public:
    // The names of the CSV line `list`; nothing when it is no CSV line (a
    // quote left open, text after a closing quote) or holds no name.
    static std::optional<ColumnChoice> Parse(std::string_view list);

    const std::vector<std::string>& Names() const { return m_names; }

    // Where each chosen cell comes from among `headers`, in the choice's
    // order, lines whose chosen cells are all empty left out. False, with
    // `missing` the first name that none of `headers` is.
    bool Resolve(const std::vector<std::string>& headers, CellOrder& order, std::string& missing) const;

    // Up to `count` of `headers` that take the fewest edits to become
    // `name`, the closest first (the earlier column on a tie).
    static std::vector<std::string> Closest(const std::vector<std::string>& headers, std::string_view name,
                                            size_t count);

private:
    std::vector<std::string> m_names;
};
