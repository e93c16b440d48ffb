#include "JsonLines.h"

#include <cstring>

#include "JsonReader.h"

bool JsonLines::Next(JsonReader& reader)
{
    while (!reader.Stopped() && reader.SkipToValue()) {
        const char c = *reader.Cursor();
        if (c != ',' && c != '}' && c != ']')
            return true;
        reader.SetCursor(reader.Cursor() + 1);
    }
    return false;
}

// Whether a line after the one `from` is on starts, after blanks, with '{'
// or '[': a value the text at `from` would otherwise hide.
bool JsonLines::LineStartsContainer(const char* from, const char* end)
{
    for (const char* p = from; p < end;) {
        const void* feed = std::memchr(p, '\n', size_t(end - p));
        if (!feed)
            return false;
        p = static_cast<const char*>(feed) + 1;
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
        if (p < end && (*p == '{' || *p == '['))
            return true;
    }
    return false;
}

JsonLines::After JsonLines::Follow(JsonReader& reader, char first)
{
    if (!Next(reader))
        return After::End;
    if (*reader.Cursor() == first)
        return After::Values;  // one more object (or array): a faulty one is reported
    JsonReader probe(reader.Cursor(), reader.End());
    probe.ParseValue(nullptr);
    if (!probe.HasErrors() || LineStartsContainer(reader.Cursor(), reader.End()))
        return After::Values;
    return After::Text;
}
