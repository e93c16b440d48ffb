/*
 * Steps a reader through top-level values: Follow decides once whether more belong, Next then
 * finds each.
 */
#include "JsonLines.h"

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

bool JsonLines::Follow(JsonReader& reader, char first)
{
    if (!Next(reader))
        return false;
    if (*reader.Cursor() == first)
        return true;  // one more object (or array): a faulty one is reported
    // The trial parse gets its own reader, so its errors and cursor moves leave `reader` at the
    // value.
    JsonReader probe(reader.Cursor(), reader.End());
    probe.ParseValue(nullptr);
    return !probe.HasErrors();
}
