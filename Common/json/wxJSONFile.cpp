/*
 * Reads a whole stream into the text buffer of a new document, parses the values in it one after
 * another into one flat node list, and returns a handle that shares the document. Any failure is
 * logged, returns false and leaves the output an invalid value.
 */
#include "wxJSONFile.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <wx/log.h>
#include <wx/stream.h>

#include "JsonLines.h"
#include "JsonReader.h"
#include "wxJSONValue.h"

bool wxJSONFile::LoadFromFile(wxInputStream& stream, wxJSONValue& value)
{
    value = wxJSONValue();
    if (!stream.IsOk()) {
        wxLogError("JSON file input stream error!");
        return false;
    }
    auto doc = std::make_shared<JsonDocument>();
    std::string& text = doc->ownedText;
    char chunk[65536];
    for (;;) {
        stream.Read(chunk, sizeof chunk);
        const size_t n = stream.LastRead();
        if (n == 0)
            break;
        text.append(chunk, n);
    }

    // The reader keeps raw pointers into the text, so all of it must be appended first: a later
    // append could move the buffer.
    JsonReader reader(text.data(), text.data() + text.size());
    if (!reader.SkipToDocumentStart()) {
        wxLogError("Cannot find a start object/array character");
        wxLogError("ERROR: the JSON document is not well-formed");
        return false;
    }
    // Node 0 stays free for the array that holds several top-level values.
    doc->nodes.emplace_back();
    // Taken before ParseValue moves the cursor, because Follow needs the first value's opening
    // bracket afterwards.
    const char first = *reader.Cursor();
    uint32_t values = 0;
    JsonLines::After after = JsonLines::After::Values;
    do {
        reader.ParseValue(doc.get());
        ++values;
        if (values == 1)
            after = JsonLines::Follow(reader, first);
    } while (values == 1 ? after == JsonLines::After::Values : JsonLines::Next(reader));
    if (after == JsonLines::After::Text)
        wxLogWarning("Warning - Text after the last JSON value passed over, from line %zu",
                     size_t(std::count(std::as_const(text).data(), reader.Cursor(), '\n')) + 1);

    if (reader.HasErrors()) {
        for (const JsonError& e : reader.Errors())
            wxLogError("%s", wxString::FromUTF8(reader.Describe(e)));
        wxLogError("ERROR: the JSON document is not well-formed");
        return false;
    }
    // Bound only after parsing, as adding nodes may move the list.
    JsonNode& wrapper = doc->nodes[0];
    wrapper.type = JsonType::Array;
    wrapper.size = values;
    wrapper.end = uint32_t(doc->nodes.size());
    // A lone value is handed out as node 1, bypassing the wrapper; several are reached through
    // node 0.
    value = wxJSONValue(std::move(doc), values == 1 ? 1 : 0);
    return true;
}
