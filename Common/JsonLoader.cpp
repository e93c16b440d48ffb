#include "JsonLoader.h"

#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <wx/log.h>

#include "JsonReader.h"
#include "MappedFile.h"

namespace {
// Values larger than this are walked piece by piece instead of being built.
constexpr size_t kLargeValue = 8 << 20;
// Sequences longer than this are parsed on a second thread while flattened.
constexpr size_t kThreadedInput = 2 << 20;

void NotWellFormed()
{
    wxLogError("ERROR: the JSON document is not well-formed");
}
}  // namespace

JsonLoader::JsonLoader(const char* data, size_t size, MappedFile* file)
    : m_data(data), m_size(size), m_file(file)
{
}

void JsonLoader::Release(const char* upTo)
{
    if (m_file)
        m_file->Release(upTo);
}

bool JsonLoader::Report(const JsonReader& reader)
{
    if (!reader.HasErrors())
        return true;
    if (m_file && m_file->Truncated()) {
        // The errors are those of the zeros read past the file's new end.
        wxLogError("JSON file input stream error!");
        return false;
    }
    for (const JsonError& e : reader.Errors())
        wxLogError("%s", wxString::FromUTF8(reader.Describe(e)));
    NotWellFormed();
    return false;
}

// After an error: the rest is only checked, to report what else is wrong.
JsonLoader::Result JsonLoader::Fail(JsonReader& reader)
{
    while (!reader.Stopped() && reader.SkipToDocumentStart())
        reader.ParseValue(nullptr);
    Report(reader);
    return Result::Failed;
}

JsonLoader::Result JsonLoader::Load(Flattener& flattener, Row& top)
{
    JsonReader reader(m_data, m_data + m_size);
    if (!reader.SkipToDocumentStart()) {
        wxLogError("Cannot find a start object/array character");
        NotWellFormed();
        return Result::Failed;
    }
    const char* start = reader.Cursor();
    if (*start == '[') {
        if (!StreamArray(reader, flattener, Flattener::kRootPath, top))
            return Fail(reader);
        return reader.SkipToDocumentStart() ? Result::Lines : Result::Ok;
    }
    if (m_size - size_t(start - m_data) > kLargeValue) {
        // Listing the members of a large object checks all of it too.
        std::vector<Member> members = ScanMembers(reader, flattener, Flattener::kRootPath);
        if (reader.HasErrors())
            return Fail(reader);
        if (reader.SkipToDocumentStart())
            return Result::Lines;
        flattener.Extend(top);
        VisitMembers(members, flattener, top);
        return Result::Ok;
    }
    reader.ParseValue(nullptr);
    const char* end = reader.Cursor();
    if (reader.HasErrors())
        return Fail(reader);
    if (reader.SkipToDocumentStart())
        return Result::Lines;
    Visit(start, end, flattener, Flattener::kRootPath, top);
    return Result::Ok;
}

JsonLoader::Result JsonLoader::LoadLines(Flattener& flattener, Row& top)
{
    JsonReader reader(m_data, m_data + m_size);
    Flattener::Array lines = flattener.BeginArray(Flattener::kRootPath, top);
    Flatten(reader, [](JsonReader& r) { return !r.Stopped() && r.SkipToDocumentStart(); }, flattener, lines);
    flattener.EndArray(lines);
    return Report(reader) ? Result::Ok : Result::Failed;
}

// Reads the array at the reader's cursor one element at a time. False when
// the reader found an error (nothing more is flattened then).
bool JsonLoader::StreamArray(JsonReader& reader, Flattener& flattener, int path, Row& row)
{
    flattener.Extend(row);
    Flattener::Array array = flattener.BeginArray(path, row);
    reader.OpenContainer();
    Flatten(reader, [](JsonReader& r) { return r.NextInContainer(nullptr); }, flattener, array);
    flattener.EndArray(array);
    return !reader.HasErrors();
}

// Flattens the elements `next` walks to, as elements of `array`.
void JsonLoader::Flatten(JsonReader& reader, ElementStream::Next next, Flattener& flattener,
                         Flattener::Array& array)
{
    const size_t left = size_t(m_data + m_size - reader.Cursor());
    ElementStream stream(reader, std::move(next), left > kThreadedInput && std::thread::hardware_concurrency() > 1);
    while (ElementStream::Batch* batch = stream.Take()) {
        for (uint32_t root : batch->roots)
            flattener.Element(array, batch->doc, root);
        Release(batch->end);
        stream.Give(batch);
    }
}

// Flattens the (already checked) value in [begin, end).
void JsonLoader::Visit(const char* begin, const char* end, Flattener& flattener, int path, Row& row)
{
    JsonReader reader(begin, end);
    const size_t size = size_t(end - begin);
    if (size > kLargeValue && *begin == '[') {
        StreamArray(reader, flattener, path, row);
        return;
    }
    if (size > kLargeValue && *begin == '{') {
        flattener.Extend(row);
        VisitMembers(ScanMembers(reader, flattener, path), flattener, row);
        return;
    }
    JsonDocument doc;
    reader.ParseValue(&doc);
    if (doc.nodes.empty())
        return;
    flattener.LoadJSONRecursive(doc, 0, path, row);
    // Cells of `row` may point at unescaped strings of this document.
    m_kept.push_back(std::move(doc.arena));
}

// Lists the members of the object at the reader's cursor with the extents
// of their values; a repeated name keeps its first place and its last value.
std::vector<JsonLoader::Member> JsonLoader::ScanMembers(JsonReader& reader, Flattener& flattener, int path)
{
    std::vector<Member> members;
    std::unordered_map<int, size_t> seen;
    std::string name;
    reader.OpenContainer();
    while (reader.NextInContainer(&name)) {
        const char* begin = reader.Cursor();
        reader.ParseValue(nullptr);
        const int child = flattener.MemberPath(path, name);
        auto [it, added] = seen.emplace(child, members.size());
        if (added)
            members.push_back({child, begin, reader.Cursor()});
        else
            members[it->second] = {child, begin, reader.Cursor()};
    }
    return members;
}

// Visits plain values, then objects, then arrays, as the flattening requires.
void JsonLoader::VisitMembers(const std::vector<Member>& members, Flattener& flattener, Row& row)
{
    for (int pass = 0; pass < 3; ++pass) {
        for (const Member& m : members) {
            const int kind = *m.begin == '{' ? 1 : *m.begin == '[' ? 2 : 0;
            if (kind == pass)
                Visit(m.begin, m.end, flattener, m.path, row);
        }
    }
}
