/*
 * Logs file errors, quotes text for CSV, strips HTML tags and picks unused file names. The CSV
 * quoting exists for wxString and for raw bytes; both double quotes, turn CR LF into LF and keep a
 * lone CR. The string overload sizes the buffer and leaves the work to the pointer one, which
 * jumps between special bytes with FindQuoteOrCr.
 */
#include "kwxFileCommon.h"

#include <cstdint>
#include <cstring>

#include <wx/log.h>

#include "CopyBytes.h"

void ksFileCommon::OpenFailedMessage(wxString fileName)
{
    wxLogError("Error - Failed to open file:\n%s", fileName);
}

void ksFileCommon::FileNotFoundMessage(wxString fileName)
{
    wxLogError("Error - File not found:\n%s", fileName);
}

void ksFileCommon::FileWriteErrorMessage(wxString fileName)
{
    wxLogError("Error Writing to File:\n%s", fileName);
}

wxString ksFileCommon::QuoteCSVString(wxString text)
{
    text.Replace("\r\n", "\n");
    text.Replace("\"", "\"\"");
    return "\"" + text + "\"";
}

namespace {

// Position of the first '"' or '\r' at or after p, or end.
const char* FindQuoteOrCr(const char* p, const char* end)
{
    // Tests eight bytes at once: XOR turns a matching byte into 0, and subtracting 1 then sets its
    // high bit (0x00 becomes 0xFF). A borrow can mark a wrong byte only above a real match, so the
    // lowest mark is right; taking it as the first byte relies on little-endian order.
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        const uint64_t q = v ^ (ones * '"');
        const uint64_t r = v ^ (ones * '\r');
        const uint64_t hits = (((q - ones) & ~q) | ((r - ones) & ~r)) & highs;
        if (hits)
            return p + (__builtin_ctzll(hits) >> 3);
        p += 8;
    }
    while (p < end && *p != '"' && *p != '\r')
        ++p;
    return p;
}

}  // namespace

// Returns the end of the output and writes no terminator. The result can reach 2 * size + 2 bytes,
// when every byte is a quote.
char* ksFileCommon::QuoteCSVString(std::string_view text, char* out)
{
    *out++ = '"';
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        // Copy the run up to the next byte that needs attention in one go.
        const char* q = FindQuoteOrCr(p, end);
        out = CopyBytes(out, p, size_t(q - p));
        if (q == end)
            break;
        if (*q == '"') {
            *out++ = '"';
            *out++ = '"';
            p = q + 1;
        } else if (q + 1 < end && q[1] == '\n') {
            *out++ = '\n';
            p = q + 2;
        } else {
            *out++ = '\r';
            p = q + 1;
        }
    }
    *out++ = '"';
    return out;
}

// Appends to out. For a"b it grows by 8 bytes, then trims to the 6 used.
void ksFileCommon::QuoteCSVString(std::string_view text, std::string& out)
{
    const size_t start = out.size();
    out.resize(start + 2 * text.size() + 2);
    char* end = QuoteCSVString(text, out.data() + start);
    out.resize(size_t(end - out.data()));
}

std::string ksFileCommon::StripHTMLTags(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        size_t open = text.find('<');
        if (open == std::string_view::npos) {
            result.append(text);
            break;
        }
        result.append(text.substr(0, open));
        // Drop the text before '<' first, so that an earlier '>' is not taken for the tag's end.
        // An unclosed '<' discards the rest.
        text.remove_prefix(open);
        size_t close = text.find('>');
        if (close == std::string_view::npos)
            break;
        text.remove_prefix(close + 1);
    }
    // Any run of line feeds becomes one (CR LF pairs are not runs).
    std::string folded;
    folded.reserve(result.size());
    for (char c : result) {
        if (c == '\n' && !folded.empty() && folded.back() == '\n')
            continue;
        folded.push_back(c);
    }
    // After folding, at most one line feed can lead.
    if (!folded.empty() && folded.front() == '\n')
        folded.erase(0, 1);
    return folded;
}

void ksFileCommon::StripHTMLTags(wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    text = wxString::FromUTF8(StripHTMLTags(std::string_view(utf8.data(), utf8.length())));
}

// Leaves a free name as it is, else tries name(1) to name(9999). On false, fileName is unchanged;
// no file is created.
bool ksFileCommon::MakeNumberedFileName(wxFileName& fileName)
{
    if (!fileName.FileExists())
        return true;
    const wxString name = fileName.GetName();
    for (int n = 1; n <= 9999; ++n) {
        wxFileName candidate(fileName);
        candidate.SetName(wxString::Format("%s(%i)", name, n));
        if (!candidate.FileExists()) {
            fileName = candidate;
            return true;
        }
    }
    return false;
}
