/*
 * Turns text into the contents of a CSV cell. One Quote writes into room the caller made, the
 * other makes that room in a string and calls the first; StripTags works separately on plain text,
 * before any quoting.
 */
#include "CellText.h"

#include "ByteScan.h"
#include "CopyBytes.h"

char* CellText::Quote(std::string_view text, char* out)
{
    *out++ = '"';
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        // Copy the run up to the next byte that needs attention in one go.
        const char* q = ByteScan::FindEither(p, end, '"', '\r');
        out = CopyBytes(out, p, size_t(q - p));
        if (q == end)
            break;
        // A doubled quote is the largest growth: three quotes become eight bytes, just what
        // QuotedRoom(3) gives.
        if (*q == '"') {
            *out++ = '"';
            *out++ = '"';
            p = q + 1;
        } else if (q + 1 < end && q[1] == '\n') {
            *out++ = '\n';
            p = q + 2;
        } else {
            *out++ = '\r';
            // A carriage return not followed by a line feed stays, including one that ends the
            // text.
            p = q + 1;
        }
    }
    *out++ = '"';
    return out;
}

void CellText::Quote(std::string_view text, std::string& out)
{
    // `text` must not point into `out`, since the resize may move its bytes.
    const size_t start = out.size();
    out.resize(start + QuotedRoom(text.size()));
    char* end = Quote(text, out.data() + start);
    out.resize(size_t(end - out.data()));
}

std::string CellText::StripTags(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const size_t open = text.find('<');
        if (open == std::string_view::npos) {
            result.append(text);
            break;
        }
        result.append(text.substr(0, open));
        text.remove_prefix(open);
        const size_t close = text.find('>');
        // No closing bracket: "1 < 2" ends as "1 ".
        if (close == std::string_view::npos)
            break;
        text.remove_prefix(close + 1);
    }
    // Any run of line feeds becomes one (CR LF pairs are not runs).
    std::string folded;
    folded.reserve(result.size());
    for (const char c : result) {
        // Folding follows the stripping because a removed tag can bring two line feeds together:
        // "x\n<br>\ny" gives "x\ny".
        if (c == '\n' && !folded.empty() && folded.back() == '\n')
            continue;
        folded.push_back(c);
    }
    if (!folded.empty() && folded.front() == '\n')
        folded.erase(0, 1);
    return folded;
}
