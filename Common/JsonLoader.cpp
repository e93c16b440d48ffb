#include "JsonLoader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/log.h>

#include "CSVStore.h"
#include "HeapTuning.h"
#include "JsonLines.h"
#include "JsonReader.h"
#include "MappedFile.h"
#include "PartSchedule.h"
#include "WorkerThread.h"

namespace {
// Values larger than this are walked piece by piece instead of being built.
constexpr size_t kLargeValue = 8 << 20;
// Sequences longer than this are parsed on a second thread while flattened.
constexpr size_t kThreadedInput = 2 << 20;
// Pages of the input are given back in steps of this many bytes.
constexpr size_t kReleaseStep = 32 << 20;
// A cut is looked for this far from where it would fall.
constexpr size_t kCutWindow = 4 << 20;
// Parts read but not joined yet, at most.
constexpr size_t kPartsAhead = 4;
// Blanks before a cut are looked through back this far, at most.
constexpr size_t kCutLookBack = 256;
// Parts longer than this are not read into a buffer.
constexpr size_t kPartCopyMost = 16 << 20;
// Bytes read past the end of a part, for the reader to see the cut.
constexpr size_t kPartMargin = 4096;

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

JsonLoader::Result JsonLoader::Load(Flattener& flattener, Row& top, bool checkFirst)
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
        return JsonLines::Follow(reader, *start) ? Result::Lines : Result::Ok;
    }
    if (m_size - size_t(start - m_data) > s_onePassInput && !checkFirst && s_onePass) {
        const Result result = LoadLargeObject(reader, flattener, top);
        s_readAgain += result == Result::Again;
        return result;
    }
    if (m_size - size_t(start - m_data) > kLargeValue) {
        // Listing the members of a large object checks all of it too.
        std::vector<Member> members = ScanMembers(reader, flattener, Flattener::kRootPath);
        if (reader.HasErrors())
            return Fail(reader);
        if (JsonLines::Follow(reader, *start))
            return Result::Lines;
        flattener.Extend(top);
        VisitMembers(members, flattener, top);
        return Result::Ok;
    }
    reader.ParseValue(nullptr);
    const char* end = reader.Cursor();
    if (reader.HasErrors())
        return Fail(reader);
    if (JsonLines::Follow(reader, *start))
        return Result::Lines;
    Visit(start, end, flattener, Flattener::kRootPath, top);
    return Result::Ok;
}

JsonLoader::Result JsonLoader::LoadLines(Flattener& flattener, Row& top)
{
    JsonReader reader(m_data, m_data + m_size);
    reader.SkipToDocumentStart();  // the first value, where Load found it
    Flattener::Array lines = flattener.BeginArray(Flattener::kRootPath, top);
    Flatten(reader, JsonLines::Next, false, flattener, lines);
    flattener.EndArray(lines);
    return Report(reader) ? Result::Ok : Result::Failed;
}

// Reads the array at the reader's cursor one element at a time. False when
// the reader found an error (nothing more is flattened then).
// `member`: the name of the top-level object's member the array is, when
// it is one and so can be cut into parts.
bool JsonLoader::StreamArray(JsonReader& reader, Flattener& flattener, int path, Row& row, std::string_view member)
{
    flattener.Extend(row);
    Flattener::Array array = flattener.BeginArray(path, row);
    reader.OpenContainer();
    Flatten(reader, [](JsonReader& r) { return r.NextInContainer(nullptr); }, true, flattener, array, member);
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

// The place at or after `p`, before `last`, that looks like the start of an
// element: `start`, the text the first element (at `first`) starts with, up
// to its first member name, after a comma (in an array) or at the start of
// a line (JSON Lines). Null when there is none.
const char* JsonLoader::CutNear(const char* p, const char* last, std::string_view start, const char* first,
                                bool inArray)
{
    while (p < last) {
        const void* hit = memmem(p, size_t(last - p), start.data(), start.size());
        if (!hit)
            return nullptr;
        const char* at = static_cast<const char*>(hit);
        const char* before = at - 1;
        while (before > first && (*before == ' ' || *before == '\t' || (inArray && IsBlank(*before))))
            --before;
        if (inArray ? *before == ',' : (*before == '\n' || *before == '\r'))
            return at;
        p = at + 1;
    }
    return nullptr;
}

// Places that cut the sequence at the cursor into parts of about
// s_partInput bytes, each the start of an element as far as can be told
// without reading what comes before (see CutNear). Empty when the sequence
// is short, not one of objects, or no place fits. Whether a place really
// starts an element is only known when the elements before it are read.
std::vector<const char*> JsonLoader::FindCuts(const char* from, bool inArray) const
{
    std::vector<const char*> cuts;
    const char* end = m_data + m_size;
    if (size_t(end - from) < s_cutInput || std::thread::hardware_concurrency() < 2)
        return cuts;
    while (from < end && IsBlank(*from))
        ++from;
    if (from == end || *from != '{')
        return cuts;  // only sequences of objects are cut
    const char* colon = static_cast<const char*>(std::memchr(from, ':', std::min<size_t>(64, size_t(end - from))));
    if (!colon)
        return cuts;
    const std::string_view start(from, size_t(colon - from + 1));
    const size_t length = size_t(end - from);
    const size_t parts = std::max<size_t>(2, length / std::max<size_t>(s_partInput, 1));
    const size_t step = length / parts;
    for (size_t i = 1; i < parts; ++i) {
        const char* p = std::max(from + i * step, cuts.empty() ? from + 1 : cuts.back() + 1);
        const char* last = p + std::min(size_t(end - p), std::min(step, kCutWindow) + start.size());
        if (const char* cut = FindCutNear(p, last, start, from, inArray))
            cuts.push_back(cut);
    }
    return cuts;
}

// CutNear on the input. Of a file, the window is read in growing steps
// (a cut most often lies within the first few hundred bytes) rather than
// touched through the mapping, whose pages cost more to map in.
const char* JsonLoader::FindCutNear(const char* p, const char* last, std::string_view start, const char* first,
                                    bool inArray) const
{
    if (!m_file)
        return CutNear(p, last, start, first, inArray);
    const char* low = p - std::min(size_t(p - first), kCutLookBack);
    std::string window;
    for (size_t step = 4096;; step *= 4) {
        const char* high = p + std::min(size_t(last - p), step);
        window.resize(size_t(high - low));
        if (!m_file->Copy(low, window.size(), window.data()))
            return nullptr;
        const char* text = window.data();
        if (const char* cut = CutNear(text + (p - low), text + window.size(), start, text, inArray))
            return low + (cut - text);
        if (high == last)
            return nullptr;
    }
}

// How the walk over one stretch of a sequence ended.
struct JsonLoader::Stretch {
    const char* end = nullptr;  // where the next stretch starts; null for the last one
    bool reached = false;       // exactly there, with no errors
    bool passed = false;        // beyond it, or with errors
};

// `next`, stopping at the end of the stretch.
ElementStream::Next JsonLoader::Until(const ElementStream::Next& next, Stretch& stretch)
{
    return [&next, &stretch](JsonReader& r) {
        if (!next(r))
            return false;
        if (!stretch.end || r.Cursor() < stretch.end)
            return true;
        stretch.reached = r.Cursor() == stretch.end && !r.HasErrors();
        stretch.passed = !stretch.reached;
        return false;
    };
}

// A stretch after a cut, read by a flattener of its own into a table of
// its own. The object is reused from part to part, so its buffers are.
struct JsonLoader::Part {
    explicit Part(size_t rowMemory) : store(rowMemory) {}
    // Where a position of the reader is in the input.
    const char* InInput(const char* p) const { return begin + (p - text); }

    CSVStore store;
    std::optional<Flattener> flattener;
    std::optional<JsonReader> reader;
    Row top;
    Flattener::Array array{};
    Stretch stretch;
    const char* begin = nullptr;  // the stretch in the input
    const char* text = nullptr;   // the same where the reader reads it
    // The reader came to the end of the text read for the part before the
    // end of the input: what it made of the last element, taken as the
    // end of the input, is not to be trusted.
    bool overran = false;
};

// What all parts of one sequence are read with.
struct JsonLoader::Sequence {
    const std::vector<const char*>& cuts;
    const ElementStream::Next& next;
    bool inArray;
    bool stripTags;
    // A large top-level object's member: its name, and the columns the
    // table had before it (the parts start with them).
    std::string_view member;
    const std::vector<std::string>& columns;
    size_t longest;  // bytes of the longest part, with its margin
    std::atomic<bool> cancel{false};
};

// A reading thread's buffer for the parts it reads from a file: the text is
// needed only while the part is read, its rows wait in the part itself.
struct JsonLoader::TextBuffer {
    char* Get(size_t size)
    {
        if (capacity < size) {
            data = AllocateBuffer(size, true);
            capacity = size;
        }
        return data.get();
    }
    Buffer data;
    size_t capacity = 0;
};

// Reads part `i`, the stretch from cuts[i] to the next cut (to the end of
// the sequence for the last one). Of a file, all but the last part is read
// into `buffer` rather than through the mapping (cheaper than mapping its
// pages), with a little more for the reader to find the cut; but a part
// that holds a huge element, and so is long, is read through the mapping,
// whose pages are given back.
void JsonLoader::ReadPart(Part& part, size_t i, Sequence& sequence, TextBuffer& buffer)
{
    const char* begin = sequence.cuts[i];
    const char* end = i + 1 < sequence.cuts.size() ? sequence.cuts[i + 1] : nullptr;
    part.begin = begin;
    part.text = begin;
    const char* from = m_data;
    const char* to = m_data + m_size;
    const size_t size = end ? std::min(size_t(end - begin) + kPartMargin, size_t(to - begin)) : 0;
    if (m_file && end && size <= kPartCopyMost) {
        char* copy = buffer.Get(std::max(size, sequence.longest));
        if (m_file->Copy(begin, size, copy)) {
            part.text = copy;
            from = copy;
            to = copy + size;
        }
    }
    part.store.Clear();
    for (const std::string& column : sequence.columns)
        part.store.AddHeader(column);
    part.flattener.emplace(part.store, sequence.stripTags);
    part.reader.emplace(from, to);
    part.reader->SetCursor(part.text);
    if (sequence.inArray)
        part.reader->EnterArray();
    part.top.clear();
    const int path = sequence.member.empty() ? Flattener::kRootPath
                                             : part.flattener->MemberPath(Flattener::kRootPath, sequence.member);
    part.array = part.flattener->BeginArray(path, part.top);
    part.stretch = Stretch{end ? part.text + (end - begin) : nullptr};
    Stream(*part.reader, Until(sequence.next, part.stretch), *part.flattener, part.array, false, &sequence.cancel);
    part.overran = part.text != begin && to < part.text + (m_data + m_size - begin) && part.reader->Cursor() >= to;
    if (m_file && part.text == begin)
        m_file->Release(begin, part.reader->Cursor());
}

namespace {
// Stops the thread reading parts and waits for it, at the latest when the
// parts are about to go.
struct WorkerStop {
    PartSchedule& schedule;
    std::atomic<bool>& cancel;
    std::thread& worker;
    void Now() const
    {
        if (!worker.joinable())
            return;
        schedule.Stop();
        cancel = true;
        worker.join();
    }
    ~WorkerStop() { Now(); }
};
}  // namespace

// Flattens the elements `next` walks to, as elements of `array`. A long
// top-level sequence is cut into parts; this thread reads up to the first
// cut while a second one reads the parts after it, each into a table of its
// own, and the tables are joined to ours in order as long as each stretch
// ends exactly where the next one starts and its table's columns continue
// ours. From the first part that cannot be joined on, the elements are
// read here, in order, so the table is the same as if all were.
void JsonLoader::Flatten(JsonReader& reader, const ElementStream::Next& next, bool inArray,
                         Flattener& flattener, Flattener::Array& array, std::string_view member)
{
    // The parts of a member's array start with the table's columns so far.
    // Their lines then start with those cells empty, replaced when joined:
    // unless a column so far is named as one of the elements' would be.
    const std::vector<std::string> columns = member.empty() ? std::vector<std::string>() : flattener.Columns();
    const std::string elementPath = std::string(member) + "[]";
    const bool cut = array.path == Flattener::kRootPath ||
                     (!member.empty() && std::none_of(columns.begin(), columns.end(), [&](const std::string& c) {
                          return c.compare(0, elementPath.size(), elementPath) == 0;
                      }));
    const std::vector<const char*> cuts = cut ? FindCuts(reader.Cursor(), inArray) : std::vector<const char*>();
    if (cuts.empty()) {
        Stream(reader, next, flattener, array, Threaded(reader.Cursor()));
        return;
    }
    const size_t rowMemory = std::max<size_t>(4 << 20, size_t(cuts[0] - reader.Cursor()) * 4);
    std::vector<std::unique_ptr<Part>> parts;
    for (size_t i = 0; i < std::min(cuts.size(), kPartsAhead); ++i)
        parts.push_back(std::make_unique<Part>(rowMemory));
    size_t longest = 0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        longest = std::max(longest, std::min(size_t(cuts[i + 1] - cuts[i]) + kPartMargin, kPartCopyMost));
    Sequence sequence{cuts, next, inArray, flattener.StripTags(), member, columns, longest};
    PartSchedule schedule(cuts.size(), parts.size());
    // Out of memory on the second thread ends the load on this one.
    std::exception_ptr workerFailure;
    std::thread worker = WorkerThread::Start([&] {
        try {
            TextBuffer buffer;
            for (size_t i; (i = schedule.Claim()) != PartSchedule::kNone; schedule.Done(i))
                ReadPart(*parts[i % parts.size()], i, sequence, buffer);
        } catch (...) {
            workerFailure = std::current_exception();
            schedule.Stop();
        }
    });
    // Should this thread throw, the second one is stopped before the parts go.
    const WorkerStop stop{schedule, sequence.cancel, worker};
    TextBuffer buffer;
    auto read = [&](size_t i) { ReadPart(*parts[i % parts.size()], i, sequence, buffer); };
    const char* begin = reader.Cursor();
    Stretch last{cuts[0]};
    Stream(reader, Until(next, last), flattener, array, false);
    if (m_file)
        m_file->Release(begin, reader.Cursor());
    for (size_t i; last.reached && (i = schedule.NextToJoin(read)) != PartSchedule::kNone; schedule.Joined()) {
        Part& part = *parts[i % parts.size()];
        if (part.overran || part.reader->HasErrors() || !flattener.Join(*part.flattener, array))
            break;
        array.count += part.array.count;
        reader.SetCursor(part.InInput(part.reader->Cursor()));
        last = part.stretch;
        if (inArray && !last.reached && !last.passed)
            reader.LeaveArray();  // the part came to the array's end
        ++s_joins;
    }
    stop.Now();
    if (workerFailure)
        std::rethrow_exception(workerFailure);
    if (!last.reached && !last.passed)
        return;  // the sequence ended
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

// Whether an array starts at `at` with at least `least` bytes of input from there.
bool JsonLoader::IsLargeArray(const char* at, size_t least) const
{
    return at < m_data + m_size && *at == '[' && size_t(m_data + m_size - at) >= least;
}

// The large top-level object at the reader's cursor in one pass. Its
// members are listed, their values checked, up to the first array with
// s_onePassInput bytes or more of input from its start (the large array);
// those are flattened as VisitMembers orders them, and that array and every
// member after it are streamed straight away, in order. That is the
// flattening's own order as long as all members after it are arrays:
// otherwise (a plain value or an object after it, a repeated name), or at
// any error, Again: the rows already written are wrong or the messages
// must come from the whole object checked first.
JsonLoader::Result JsonLoader::LoadLargeObject(JsonReader& reader, Flattener& flattener, Row& top)
{
    std::vector<Member> members;
    std::unordered_set<int> seen;
    std::string name;
    bool streaming = false;
    reader.OpenContainer();
    while (reader.NextInContainer(&name)) {
        const int child = flattener.MemberPath(Flattener::kRootPath, name);
        const char* begin = reader.Cursor();
        if (!seen.insert(child).second)
            return Result::Again;
        if (!streaming && IsLargeArray(begin, s_onePassInput)) {
            flattener.Extend(top);
            VisitMembers(members, flattener, top);
            streaming = true;
        }
        if (!streaming) {
            reader.ParseValue(nullptr);
            if (reader.HasErrors())
                return Result::Again;
            members.push_back({child, begin, reader.Cursor()});
        } else if (*begin != '[' || !StreamArray(reader, flattener, child, top, name)) {
            return Result::Again;
        }
    }
    if (reader.HasErrors())
        return Result::Again;
    if (JsonLines::Follow(reader, '{'))
        return Result::Lines;
    if (!streaming) {
        flattener.Extend(top);
        VisitMembers(members, flattener, top);
    }
    return Result::Ok;
}

// Checks the value at the reader's cursor without building it; a large
// array element by element, so the pages behind are given back on the way.
void JsonLoader::CheckValue(JsonReader& reader)
{
    const char* released = reader.Cursor();
    if (!IsLargeArray(released, kLargeValue)) {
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
