// CellText: the rules by which text becomes the text of a CSV cell: the
// quoted form of strings and column names (CR LF as LF, quotes doubled,
// the whole between quotes) and the stripping of HTML tags. A JSON string
// is decoded straight into its quoted form by QuotedString. Numbers have
// their own rule (NumberText).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace CellText {

// Room the quoted form of `size` bytes of text may need.
inline size_t QuotedRoom(size_t size)
{
    return 2 * size + 2;
}

// Writes the quoted form of `text` at `out`, which has QuotedRoom bytes;
// returns the end of what was written.
char* Quote(std::string_view text, char* out);
// Appends the quoted form of `text` to `out`.
void Quote(std::string_view text, std::string& out);

// Removes "<...>" tags (a '<' without a later '>' takes the rest with it),
// folds runs of line feeds into one and drops one leading line feed.
std::string StripTags(std::string_view text);

}  // namespace CellText
