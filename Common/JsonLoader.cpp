#include "JsonLoader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/log.h>

#include "CSVStore.h"
#include "JsonReader.h"
#include "MappedFile.h"

namespace {
// Values larger than this are walked piece by piece instead of being built.
constexpr size_t kLargeValue = 8 << 20;
// Sequences longer than this are parsed on a second thread while flattened.
constexpr size_t kThreadedInput = 2 << 20;
// Pages of the input are given back in steps of this many bytes.
constexpr size_t kReleaseStep = 32 << 20;
// The cut is looked for this far from the middle of the sequence.
constexpr size_t kCutWindow = 4 << 20;

void NotWellFormed()
{
    wxLogError("ERROR: the JSON document is not well-formed");
}
}  // namespace

JsonLoader::JsonLoader(const char* data, size_t size, MappedFile* file)
    : m_data(data), m_size(size), m_file(file)
{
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
    Flatten(reader, [](JsonReader& r) { return !r.Stopped() && r.SkipToDocumentStart(); }, false, flattener, lines);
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
    Flatten(reader, [](JsonReader& r) { return r.NextInContainer(nullptr); }, true, flattener, array);
    flattener.EndArray(array);
    return !reader.HasErrors();
}

bool JsonLoader::Threaded(const char* from) const
{
    return size_t(m_data + m_size - from) > kThreadedInput && std::thread::hardware_concurrency() > 1;
}

namespace {
bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
}  // namespace

// A place near the middle of the sequence at the cursor that looks like the
// start of one of its elements: the text the first element starts with, up
// to its first member name, after a comma (in an array) or at the start of
// a line (JSON Lines). Null when the sequence is short or no place fits.
// Whether the place really starts an element is only known when the
// elements before it have been read.
const char* JsonLoader::FindCut(const char* from, bool inArray) const
{
    const char* end = m_data + m_size;
    if (size_t(end - from) < s_cutInput || std::thread::hardware_concurrency() < 2)
        return nullptr;
    while (from < end && IsBlank(*from))
        ++from;
    if (from == end || *from != '{')
        return nullptr;  // only sequences of objects are cut
    const char* colon = static_cast<const char*>(std::memchr(from, ':', std::min<size_t>(64, size_t(end - from))));
    if (!colon)
        return nullptr;
    const std::string_view start(from, size_t(colon - from + 1));
    const char* p = from + (end - from) / 2;
    const char* last = p + std::min(size_t(end - p), kCutWindow + start.size());
    while (p < last) {
        const void* hit = memmem(p, size_t(last - p), start.data(), start.size());
        if (!hit)
            return nullptr;
        const char* at = static_cast<const char*>(hit);
        const char* before = at - 1;
        while (before > from && (*before == ' ' || *before == '\t' || (inArray && IsBlank(*before))))
            --before;
        if (inArray ? *before == ',' : (*before == '\n' || *before == '\r'))
            return at;
        p = at + 1;
    }
    return nullptr;
}

// The stretch from the cut on, read by a flattener of its own.
struct JsonLoader::Part {
    Part(const char* data, size_t size, const char* cut, bool inArray, bool stripTags)
        : flattener(store, stripTags), reader(data, data + size)
    {
        reader.SetCursor(cut);
        if (inArray)
            reader.EnterArray();
    }
    CSVStore store;
    Flattener flattener;
    JsonReader reader;
    Row top;
    Flattener::Array array = flattener.BeginArray(Flattener::kRootPath, top);
    std::atomic<bool> cancel{false};
};

// Flattens the elements `next` walks to, as elements of `array`. A long
// top-level sequence is cut near its middle and the stretch after the cut
// read on a second thread, while this one reads up to the cut. Only when it
// arrives exactly at the cut, no errors before, is that stretch's table
// joined to ours; otherwise the elements after the cut are read here.
void JsonLoader::Flatten(JsonReader& reader, const ElementStream::Next& next, bool inArray,
                         Flattener& flattener, Flattener::Array& array)
{
    const char* cut = array.path == Flattener::kRootPath ? FindCut(reader.Cursor(), inArray) : nullptr;
    if (!cut) {
        Stream(reader, next, flattener, array, Threaded(reader.Cursor()));
        return;
    }
    Part part(m_data, m_size, cut, inArray, flattener.StripTags());
    std::thread worker([&] { Stream(part.reader, next, part.flattener, part.array, false, &part.cancel); });
    bool reached = false;
    bool passed = false;
    Stream(reader, [&](JsonReader& r) {
        if (!next(r))
            return false;
        if (r.Cursor() < cut)
            return true;
        reached = r.Cursor() == cut && !r.HasErrors();
        passed = !reached;
        return false;
    }, flattener, array, false);
    if (!reached)
        part.cancel = true;
    worker.join();
    if (reached && !part.reader.HasErrors() && flattener.Join(part.flattener, array.count)) {
        array.count += part.array.count;
        reader = std::move(part.reader);
        ++s_joins;
        return;
    }
    if (!reached && !passed)
        return;  // the sequence ended before the cut
    // Read on from the element at the cursor.
    bool atElement = true;
    Stream(reader, [&](JsonReader& r) { return std::exchange(atElement, false) || next(r); }, flattener, array,
           Threaded(reader.Cursor()));
}

// Flattens the elements `next` walks to. Records of a known shape are read
// straight from the text, other elements parsed one by one. Threaded, the
// first two elements tell whether the elements are such records; if not, a
// second thread parses batches of them ahead for the rest.
void JsonLoader::Stream(JsonReader& reader, ElementStream::Next next, Flattener& flattener,
                        Flattener::Array& array, bool threaded, const std::atomic<bool>* cancel)
{
    const char* released = reader.Cursor();
    auto progress = [&](const char* at) {
        GiveBack(released, at);
        return !(cancel && cancel->load(std::memory_order_relaxed));
    };
    JsonDocument doc;
    bool failed = reader.HasErrors();  // then the rest is only checked, for its messages
    bool byShape = false;
    uint32_t count = 0;
    while (!threaded || byShape || count < 2) {
        if (!next(reader))
            return;
        ++count;
        if (failed) {
            reader.ParseValue(nullptr);
            continue;
        }
        // The next page ahead, so the walk through the input seldom waits
        // for memory.
        __builtin_prefetch(reader.Cursor() + 4096);
        if (flattener.Record(array, reader)) {
            byShape = true;
        } else {
            doc.Clear();
            reader.ParseValue(&doc);
            if (reader.HasErrors()) {
                failed = true;
                continue;
            }
            flattener.Element(array, doc, 0);
            flattener.LearnShape(array, doc, 0);
        }
        if (count % 1024 == 0 && !progress(reader.Cursor()))
            return;
    }
    ElementStream stream(reader, std::move(next));
    while (ElementStream::Batch* batch = stream.Take()) {
        for (uint32_t root : batch->roots)
            flattener.Element(array, batch->doc, root);
        progress(batch->end);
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

// Gives back the input's pages from `released` to `at` once enough of them
// have been read.
void JsonLoader::GiveBack(const char*& released, const char* at)
{
    if (m_file && size_t(at - released) >= kReleaseStep) {
        m_file->Release(released, at);
        released = at;
    }
}

// Checks the value at the reader's cursor without building it; a large
// array element by element, so the pages behind are given back on the way.
void JsonLoader::CheckValue(JsonReader& reader)
{
    const char* released = reader.Cursor();
    if (released >= m_data + m_size || *released != '[' || size_t(m_data + m_size - released) < kLargeValue) {
        reader.ParseValue(nullptr);
        return;
    }
    reader.OpenContainer();
    while (reader.NextInContainer(nullptr)) {
        reader.ParseValue(nullptr);
        GiveBack(released, reader.Cursor());
    }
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
        CheckValue(reader);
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
