#include "JsonLoader.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include <wx/log.h>

#include "ByteScan.h"
#include "JsonLines.h"
#include "JsonReader.h"
#include "JsonTokens.h"
#include "MappedFile.h"

namespace {
// The end of a large array is looked for this many bytes at a time.
constexpr size_t kLookStep = 1 << 20;

void NotWellFormed()
{
    wxLogError("ERROR: the JSON document is not well-formed");
}
}  // namespace

JsonLoader::JsonLoader(const char* data, size_t size, MappedFile* file, const EngineOptions& options,
                       EngineCounters& counters)
    : m_data(data),
      m_size(size),
      m_file(file),
      m_options(options),
      m_counters(counters),
      m_progress(data, size),
      m_parts(data, size, file, options, counters, m_progress)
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

// Moves the reader to the document's first '{' or '[' a step at a time,
// giving back the pages of the text passed over: what comes before it (a
// log's prefix, blanks, the zeros of a compression bomb) may be of any size.
bool JsonLoader::FindDocumentStart(JsonReader& reader)
{
    const char* released = reader.Cursor();
    for (;;) {
        const size_t left = size_t(reader.End() - reader.Cursor());
        if (reader.SkipToDocumentStart(reader.Cursor() + std::min(left, kLookStep)))
            return true;
        if (reader.Cursor() >= reader.End())
            return false;
        if (m_file)
            m_file->GiveBack(released, reader.Cursor());
    }
}

// Calls `look(text, size, at)` on [from, to) a step at a time, `text`
// holding the `size` bytes at `at`, until it returns true. Of a file, each
// step is read into a buffer: cheaper than mapping its pages in, and none
// stays in memory. False when the file could not be read.
template <typename Look>
bool JsonLoader::LookAt(const char* from, const char* to, Look&& look) const
{
    std::string buffer;
    for (; from < to;) {
        const size_t size = std::min(kLookStep, size_t(to - from));
        const char* text = from;
        if (m_file) {
            buffer.resize(size);
            if (!m_file->Copy(from, size, buffer.data()))
                return false;
            text = buffer.data();
        }
        if (look(text, size, from))
            break;
        from += size;
    }
    return true;
}

// The line `at` is on, counted from 1.
size_t JsonLoader::LineOf(const char* at) const
{
    size_t line = 1;
    LookAt(m_data, at, [&line](const char* text, size_t size, const char*) {
        line += size_t(std::count(text, text + size, '\n'));
        return false;
    });
    return line;
}

// After the first top-level value: whether more follow. Text that starts
// no value, with none after it, is passed over, and where it starts kept
// for the message.
bool JsonLoader::MoreValues(JsonReader& reader, char first)
{
    const JsonLines::After after = JsonLines::Follow(reader, first);
    if (after == JsonLines::After::Text)
        m_passedOverLine = LineOf(reader.Cursor());
    return after == JsonLines::After::Values;
}

// After an error: the rest is only checked, to report what else is wrong.
JsonLoader::Result JsonLoader::Fail(JsonReader& reader)
{
    while (!reader.Stopped() && reader.SkipToDocumentStart())
        reader.ParseValue(nullptr);
    Report(reader);
    return Result::Failed;
}

JsonLoader::Result JsonLoader::Load(Flattener& flattener, RecordLines* records, Row& top, bool checkFirst)
{
    m_records = records;
    JsonReader reader(m_data, m_data + m_size);
    if (!FindDocumentStart(reader)) {
        wxLogError("Cannot find a start object/array character");
        NotWellFormed();
        return Result::Failed;
    }
    if (m_root)
        return LoadAtRoot(reader, flattener, top);
    const char* start = reader.Cursor();
    const size_t size = m_size - size_t(start - m_data);
    if (m_options.stream && *start == '[') {
        if (!StreamArray(reader, flattener, Flattener::kRootPath, top))
            return Fail(reader);
        return !Stopped() && MoreValues(reader, *start) ? Result::Lines : Result::Ok;
    }
    if (m_options.stream && m_options.onePass && !checkFirst && size > m_options.onePassInput) {
        const Result result = LoadLargeObject(reader, flattener, top);
        m_counters.onePass += result == Result::Ok || result == Result::Lines;
        m_counters.readAgain += result == Result::Again;
        return result;
    }
    if (m_options.stream && size > m_options.largeValue) {
        // Listing the members of a large object checks all of it too.
        std::vector<Member> members = ScanMembers(reader, flattener, Flattener::kRootPath);
        if (reader.HasErrors())
            return Fail(reader);
        if (Stopped())
            return Result::Ok;
        if (MoreValues(reader, *start))
            return Result::Lines;
        ++m_counters.largeObjects;
        flattener.Extend(top);
        VisitMembers(members, flattener, top, true);
        return Result::Ok;
    }
    reader.ParseValue(nullptr);
    const char* end = reader.Cursor();
    if (reader.HasErrors())
        return Fail(reader);
    if (MoreValues(reader, *start))
        return Result::Lines;
    Visit(start, end, flattener, Flattener::kRootPath, top);
    return Result::Ok;
}

JsonLoader::Result JsonLoader::LoadLines(Flattener& flattener, RecordLines* records, Row& top)
{
    m_records = records;
    JsonReader reader(m_data, m_data + m_size);
    FindDocumentStart(reader);  // the first value, where Load found it
    if (m_root)
        return LoadLinesAtRoot(reader, flattener, top);
    ReadSequence(reader, {JsonLines::Next, JsonTokens::Gap::Lines}, false, flattener, Flattener::kRootPath, top);
    return Report(reader) ? Result::Ok : Result::Failed;
}

// The value the root names in the document at the reader's cursor, loaded
// as the whole document would be. The rest of the document is checked
// too, before the value is flattened where it is not streamed.
JsonLoader::Result JsonLoader::LoadAtRoot(JsonReader& reader, Flattener& flattener, Row& top)
{
    const char first = *reader.Cursor();
    const JsonPointer::Skip skip = [this](JsonReader& r) { CheckValue(r); };
    size_t depth = 0;
    const bool found = m_root->Seek(reader, skip, depth);
    if (reader.HasErrors())
        return Fail(reader);
    if (Stopped())
        return Result::Ok;
    const char* begin = reader.Cursor();
    const bool container = found && (*begin == '[' || *begin == '{');
    std::vector<Member> members;
    if (!container) {
        m_rootPlain = found;
        if (found)
            CheckValue(reader);
    } else if (m_options.stream && *begin == '[') {
        if (!StreamArray(reader, flattener, Flattener::kRootPath, top))
            return Fail(reader);
    } else if (m_options.stream) {
        members = ScanMembers(reader, flattener, Flattener::kRootPath);
    } else {
        reader.ParseValue(nullptr);
    }
    const char* end = reader.Cursor();
    if (reader.HasErrors())
        return Fail(reader);
    JsonPointer::Leave(reader, skip, depth);
    if (reader.HasErrors())
        return Fail(reader);
    if (Stopped())
        return Result::Ok;
    if (MoreValues(reader, first))
        return Result::Lines;
    if (!container)
        return Result::NoRoot;
    if (m_options.stream && *begin == '{') {
        ++m_counters.largeObjects;
        flattener.Extend(top);
        VisitMembers(members, flattener, top, true);
    } else if (!m_options.stream) {
        Visit(begin, end, flattener, Flattener::kRootPath, top);
    }
    return Result::Ok;
}

// JSON Lines with a root: each value's, in order (not in parts: where a
// value starts is no longer where its element does).
JsonLoader::Result JsonLoader::LoadLinesAtRoot(JsonReader& reader, Flattener& flattener, Row& top)
{
    const JsonPointer::Skip skip = [](JsonReader& r) { r.ParseValue(nullptr); };
    size_t depth = 0;
    auto next = [&](JsonReader& r) {
        for (;;) {
            JsonPointer::Leave(r, skip, std::exchange(depth, 0));
            if (r.HasErrors() || !JsonLines::Next(r))
                return false;
            if (m_root->Seek(r, skip, depth))
                return true;
            if (r.HasErrors() || r.Stopped())
                return false;
            ++m_rootMissed;
        }
    };
    const uint64_t count = ReadSequence(reader, {next}, false, flattener, Flattener::kRootPath, top, {}, false);
    if (!Report(reader))
        return Result::Failed;
    return count == 0 && m_rootMissed > 0 && !Stopped() ? Result::NoRoot : Result::Ok;
}

// Reads the array at the reader's cursor one element at a time. False when
// the reader found an error (nothing more is flattened then).
// `member`: the name of the top-level object's member the array is, when
// it is one and so can be cut into parts.
bool JsonLoader::StreamArray(JsonReader& reader, Flattener& flattener, int path, Row& row, std::string_view member)
{
    reader.OpenContainer();
    const SequenceReader::Step next{[](JsonReader& r) { return r.NextInContainer(nullptr); }, JsonTokens::Gap::Comma};
    ReadSequence(reader, next, true, flattener, path, row, member);
    return !reader.HasErrors();
}

// The elements `next` walks to, in parts where they can be; their count.
uint64_t JsonLoader::ReadSequence(JsonReader& reader, const SequenceReader::Step& next, bool inArray,
                                  Flattener& flattener, int path, Row& row, std::string_view member, bool inParts)
{
    if (inParts && m_options.parts)
        return m_parts.Read(reader, next, inArray, flattener, m_records, path, row, member);
    SequenceReader sequence(m_options, m_counters, m_file, &m_progress);
    sequence.Start(flattener, reader, next, m_records, true);
    return flattener.Sequence(path, row, sequence);
}

// Flattens the (already checked) value in [begin, end); `member`: its name,
// when it is a member of the top-level object.
void JsonLoader::Visit(const char* begin, const char* end, Flattener& flattener, int path, Row& row,
                       std::string_view member)
{
    JsonReader reader(begin, end);
    const bool large = m_options.stream && size_t(end - begin) > m_options.largeValue;
    if (large && *begin == '[') {
        ++m_counters.largeArrays;
        StreamArray(reader, flattener, path, row, member);
        return;
    }
    if (large && *begin == '{') {
        ++m_counters.largeObjects;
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

// Whether an array starts at `at` with at least `least` bytes of input from there.
bool JsonLoader::IsLargeArray(const char* at, size_t least) const
{
    return at < m_data + m_size && *at == '[' && size_t(m_data + m_size - at) >= least;
}

// The large top-level object at the reader's cursor in one pass. Its
// members are listed, their values checked, up to the first array with
// onePassInput bytes or more of input from its start (the large array).
// Unless the object ends with an array, the members after that array are
// listed and checked then too, its end found from its brackets alone. The
// plain values and objects among them are flattened (VisitMembers), then
// that array and every array after it is streamed, in order: MemberOrder's
// own order, its arrays last and as written, as long as the arrays end
// where they were found to and no name is given twice (MemberOrder would
// move its value to the first one's place). Otherwise (the large array ends
// elsewhere, a plain value or an object after it that was not listed, a
// name given twice), or at any error, Again: the rows already written are
// wrong or the messages must come from the whole object checked first.
JsonLoader::Result JsonLoader::LoadLargeObject(JsonReader& reader, Flattener& flattener, Row& top)
{
    static_assert(MemberOrder::kLast == MemberOrder::Pass::Array, "the arrays are streamed after the rest");
    std::vector<Member> members;
    std::unordered_set<int> seen;
    std::string name;
    bool streaming = false;
    const char* large = nullptr;     // the large array
    const char* arrayEnd = nullptr;  // its end, when found ahead
    size_t after = 0;                // the members listed ahead that come next
    reader.OpenContainer();
    while (reader.NextInContainer(&name)) {
        const int child = flattener.MemberPath(Flattener::kRootPath, name);
        const char* begin = reader.Cursor();
        if (after < members.size() && begin == members[after].begin) {
            reader.SetCursor(members[after++].end);  // flattened already
            continue;
        }
        if (!seen.insert(child).second)
            return Result::Again;
        if (!streaming && IsLargeArray(begin, m_options.onePassInput)) {
            large = begin;
            after = members.size();
            if (!EndsWithArray() && !ListMembersAfter(reader, begin, flattener, seen, members, arrayEnd))
                return Result::Again;
            flattener.Extend(top);
            VisitMembers(members, flattener, top, true);
            streaming = true;
        }
        if (!streaming) {
            reader.ParseValue(nullptr);
            if (reader.HasErrors())
                return Result::Again;
            members.push_back({child, begin, reader.Cursor()});
        } else if (*begin != '[' || !StreamArray(reader, flattener, child, top, name) ||
                   (begin == large && arrayEnd && reader.Cursor() != arrayEnd)) {
            return Result::Again;
        }
        if (streaming && !m_progress.Tell(reader.Cursor()))
            return Result::Ok;
    }
    if (reader.HasErrors() || after < members.size())
        return Result::Again;
    if (MoreValues(reader, '{'))
        return Result::Lines;
    if (!streaming) {
        flattener.Extend(top);
        VisitMembers(members, flattener, top, true);
    }
    return Result::Ok;
}

// Whether the input ends with an array closing an object (blanks aside):
// then most likely every member after a large array is an array too.
bool JsonLoader::EndsWithArray() const
{
    const char* p = m_data + m_size;
    auto before = [&] {
        while (p > m_data && ByteScan::IsBlank(p[-1]))
            --p;
        return p > m_data ? *--p : '\0';
    };
    return before() == '}' && before() == ']';
}

// Lists the plain values and objects after the large array at `array` in
// `members` (checked; arrays after it are streamed in turn), and where the
// array ends, found from its brackets. False when they cannot be known so:
// the array does not close, an error, a repeated name.
bool JsonLoader::ListMembersAfter(const JsonReader& reader, const char* array, Flattener& flattener,
                                  const std::unordered_set<int>& seen, std::vector<Member>& members,
                                  const char*& arrayEnd)
{
    JsonTokens::BracketDepth depth;
    arrayEnd = nullptr;
    const bool read = LookAt(array, m_data + m_size, [&](const char* text, size_t size, const char* at) {
        if (const char* close = JsonTokens::ContainerEnd(text, text + size, depth))
            arrayEnd = at + (close - text);
        return arrayEnd != nullptr;
    });
    if (!read || !arrayEnd)
        return false;
    JsonReader ahead = reader;
    ahead.SetCursor(arrayEnd);
    std::unordered_set<int> names = seen;
    std::string name;
    while (ahead.NextInContainer(&name)) {
        const int child = flattener.MemberPath(Flattener::kRootPath, name);
        const char* begin = ahead.Cursor();
        if (!names.insert(child).second)
            return false;
        ahead.ParseValue(nullptr);
        if (ahead.HasErrors())
            return false;
        if (*begin != '[')
            members.push_back({child, begin, ahead.Cursor()});
    }
    return !ahead.HasErrors();
}

// Checks the value at the reader's cursor without building it; a large
// array element by element, so the pages behind are given back on the way.
void JsonLoader::CheckValue(JsonReader& reader)
{
    const char* released = reader.Cursor();
    if (!m_options.stream || !IsLargeArray(released, m_options.largeValue)) {
        reader.ParseValue(nullptr);
        return;
    }
    reader.OpenContainer();
    for (uint32_t count = 1; reader.NextInContainer(nullptr); ++count) {
        reader.ParseValue(nullptr);
        if (m_file)
            m_file->GiveBack(released, reader.Cursor());
        if (count % 1024 == 0 && !m_progress.Tell(reader.Cursor()))
            return;
    }
}

// Lists the members of the object at the reader's cursor with the extents
// of their values, as MemberOrder lists them.
std::vector<JsonLoader::Member> JsonLoader::ScanMembers(JsonReader& reader, Flattener& flattener, int path)
{
    std::vector<Member> members;
    MemberOrder order = flattener.Order();
    const uint64_t object = order.Open();
    std::string name;
    reader.OpenContainer();
    while (reader.NextInContainer(&name)) {
        const char* begin = reader.Cursor();
        CheckValue(reader);
        order.Add(members, object, Member{flattener.MemberPath(path, name), begin, reader.Cursor()});
        if (!m_progress.Tell(reader.Cursor()))
            break;
    }
    return members;
}

// Flattens the listed members in the order MemberOrder visits them.
// `topLevel`: the members are those of the top-level object.
void JsonLoader::VisitMembers(const std::vector<Member>& members, Flattener& flattener, Row& row, bool topLevel)
{
    MemberOrder::Visit(
        members, 0, members.size(), [](const Member& m) { return MemberOrder::OfText(*m.begin); },
        [&](const Member& m) {
            if (!Stopped())
                Visit(m.begin, m.end, flattener, m.path, row,
                      topLevel ? flattener.MemberName(m.path) : std::string_view());
        });
}
