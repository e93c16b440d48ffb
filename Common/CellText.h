// CellText: the rules by which text becomes the text of a CSV cell: the
// quoted form of strings and column names (CR LF as LF, quotes doubled,
// the whole between quotes), the stripping of HTML tags, and the decoding
// of a JSON string straight into its quoted form. Numbers have their own
// rule (NumberText).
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

// Decodes the body of a JSON string (as JsonTokens::DecodeString does)
// into the text its quoted form has between the quotes: quotes doubled, a
// carriage return before a line feed left out. `out` has room for 3 bytes
// per input byte.
char* DecodeInQuotes(const char* body, const char* end, char* out);

}  // namespace CellText
