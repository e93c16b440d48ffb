/*
 * Turns a user's list of column names into the column numbers an output takes its cells from.
 * Parse splits the list, and Resolve later looks the names up among the real headers. When a name
 * is missing, Closest can rank the headers by edit distance to suggest others.
 */
#include "ColumnChoice.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "LineRewriter.h"

namespace {
// Edits (a byte added, removed or changed) that turn `a` into `b`.
size_t Distance(std::string_view a, std::string_view b)
{
    // One row of the edit-distance table is kept: row[j] is the cost of turning the bytes of `a`
    // read so far into the first j of `b`. `diagonal` saves the value overwritten one step before.
    // For "ab" and "b" the row goes 0 1, 1 1, 2 1, so the distance is 1.
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), size_t(0));
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}
}  // namespace

std::optional<ColumnChoice> ColumnChoice::Parse(std::string_view list)
{
    ColumnChoice choice;
    size_t at = 0;
    for (;;) {
        std::string name;
        if (at < list.size() && list[at] == '"') {
            // A doubled quote adds one quote and skips its twin; a single one ends the name.
            // "a""b",c gives a"b and c.
            for (++at;; ++at) {
                if (at >= list.size())
                    return std::nullopt;  // the quote is not closed
                if (list[at] == '"' && (at + 1 >= list.size() || list[at + 1] != '"'))
                    break;
                name += list[at];
                at += list[at] == '"';
            }
            ++at;
            if (at < list.size() && list[at] != ',')
                return std::nullopt;
        } else {
            // Without a further comma the name runs to the end. After a trailing comma `at` equals
            // the size, which substr allows, so a, gives a and an empty name.
            const size_t comma = std::min(list.find(',', at), list.size());
            name = list.substr(at, comma - at);
            at = comma;
        }
        choice.m_names.push_back(std::move(name));
        if (at >= list.size())
            break;
        ++at;  // the comma
    }
    // An empty list is refused, but a quoted empty name, "", is kept as a choice.
    if (choice.m_names.size() == 1 && choice.m_names[0].empty() && list.empty())
        return std::nullopt;
    return choice;
}

// On failure `order` is already partly filled and must not be used. A name chosen twice gives its
// column twice.
bool ColumnChoice::Resolve(const std::vector<std::string>& headers, CellOrder& order, std::string& missing) const
{
    std::unordered_map<std::string_view, uint32_t> index;
    for (size_t i = headers.size(); i-- > 0;)
        index[headers[i]] = uint32_t(i);  // the first of names alike
    order.kept = 0;
    order.dropEmpty = true;
    order.from.clear();
    for (const std::string& name : m_names) {
        const auto it = index.find(name);
        if (it == index.end()) {
            missing = name;
            return false;
        }
        order.from.push_back(it->second);
    }
    return true;
}

std::vector<std::string> ColumnChoice::Closest(const std::vector<std::string>& headers, std::string_view name,
                                               size_t count)
{
    std::vector<std::pair<size_t, size_t>> ranked;  // edits, column
    for (size_t i = 0; i < headers.size(); ++i)
        ranked.emplace_back(Distance(name, headers[i]), i);
    // Pairs compare by edits first, then by column number, which puts the earlier column first on
    // a tie.
    std::stable_sort(ranked.begin(), ranked.end());
    std::vector<std::string> closest;
    for (size_t i = 0; i < std::min(count, ranked.size()); ++i)
        closest.push_back(headers[ranked[i].second]);
    return closest;
}
