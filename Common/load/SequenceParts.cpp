#include "SequenceParts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "ByteScan.h"
#include "HeapTuning.h"
#include "JsonReader.h"
#include "MappedFile.h"
#include "PartSchedule.h"
#include "RecordLines.h"
#include "Table.h"
#include "WorkerThread.h"

namespace {
// A cut is looked for this far from where it would fall.
constexpr size_t kCutWindow = 4 << 20;
// Blanks before a cut are looked through back this far, at most.
constexpr size_t kCutLookBack = 256;
// Parts longer than this are not read into a buffer.
constexpr size_t kPartCopyMost = 16 << 20;
// Bytes read past the end of a part, for the reader to see the cut.
constexpr size_t kPartMargin = 4096;
// The rows of the parts that wait to be joined are kept in this much
// memory together; beyond it, in files.
constexpr size_t kPartRowMemory = 12 << 20;

// The line feeds in [p, end).
uint64_t LineFeeds(const char* p, const char* end)
{
    uint64_t feeds = 0;
    for (; end - p >= 64; p += 64)
        feeds += uint64_t(std::popcount(ByteScan::ByteMask(p, '\n')));
    for (; p < end; ++p)
        feeds += *p == '\n';
    return feeds;
}

// Stops the threads reading parts and waits for them, at the latest when
// the parts are about to go.
struct WorkerStop {
    PartSchedule& schedule;
    std::atomic<bool>& cancel;
    std::vector<std::thread>& workers;
    void Now() const
    {
        schedule.Stop();
        cancel = true;
        for (std::thread& worker : workers)
            if (worker.joinable())
                worker.join();
    }
    ~WorkerStop() { Now(); }
};
}  // namespace

SequenceParts::SequenceParts(const char* data, size_t size, MappedFile* file, const EngineOptions& options,
                             EngineCounters& counters, LoadProgress& progress)
    : m_data(data), m_size(size), m_file(file), m_options(options), m_counters(counters), m_progress(progress)
{
}

unsigned SequenceParts::Threads() const
{
    return m_options.threads ? m_options.threads : WorkerThread::Cores();
}

// The place at or after `p`, before `last`, that looks like the start of an
// element: `start`, the text the first element (at `first`) starts with (up
// to its first member name, or its bracket), after a comma (in an array) or
// at the start of a line (JSON Lines). Null when there is none.
const char* SequenceParts::CutNear(const char* p, const char* last, std::string_view start, const char* first,
                                   bool inArray)
{
    while (p < last) {
        const void* hit = memmem(p, size_t(last - p), start.data(), start.size());
        if (!hit)
            return nullptr;
        const char* at = static_cast<const char*>(hit);
        const char* before = at - 1;
        while (before > first && (*before == ' ' || *before == '\t' || (inArray && ByteScan::IsBlank(*before))))
            --before;
        if (inArray ? *before == ',' : (*before == '\n' || *before == '\r'))
            return at;
        p = at + 1;
    }
    return nullptr;
}

// Places that cut the sequence at the cursor into parts of about
// partInput bytes (see CutNear). Empty when the sequence is short, not one
// of objects (or JSON Lines of arrays), or no place fits.
std::vector<const char*> SequenceParts::FindCuts(const char* from, bool inArray) const
{
    std::vector<const char*> cuts;
    const char* end = m_data + m_size;
    if (size_t(end - from) < m_options.cutInput || Threads() < 2)
        return cuts;
    while (from < end && ByteScan::IsBlank(*from))
        ++from;
    // Sequences of objects are cut before their first member name; JSON
    // Lines of arrays (tables written a row a line) at a line's bracket.
    std::string_view start;
    if (from < end && *from == '[' && !inArray) {
        start = std::string_view(from, 1);
    } else if (from < end && *from == '{') {
        const char* colon = static_cast<const char*>(std::memchr(from, ':', std::min<size_t>(64, size_t(end - from))));
        if (!colon)
            return cuts;
        start = std::string_view(from, size_t(colon - from + 1));
    } else {
        return cuts;
    }
    const size_t length = size_t(end - from);
    const size_t parts = std::max<size_t>(2, length / std::max<size_t>(m_options.partInput, 1));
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
const char* SequenceParts::FindCutNear(const char* p, const char* last, std::string_view start, const char* first,
                                       bool inArray) const
{
    if (!m_file)
        return CutNear(p, last, start, first, inArray);
    const char* low = p - std::min(size_t(p - first), kCutLookBack);
    std::string window;        // the input from `low`
    const char* from = p;      // where the start is still to be looked for
    for (size_t step = 4096;; step *= 4) {
        const char* high = p + std::min(size_t(last - p), step);
        const size_t had = window.size();
        window.resize(size_t(high - low));
        if (!m_file->Copy(low + had, window.size() - had, window.data() + had))
            return nullptr;
        const char* text = window.data();
        if (const char* cut = CutNear(text + (from - low), text + window.size(), start, text, inArray))
            return low + (cut - text);
        if (high == last)
            return nullptr;
        from = std::max(from, high - (start.size() - 1));  // a start may lie across the window's end
    }
}

// How the walk over one stretch of a sequence ended.
struct SequenceParts::Stretch {
    const char* end = nullptr;  // where the next stretch starts; null for the last one
    bool reached = false;       // exactly there, with no errors
    bool passed = false;        // beyond it, or with errors
};

// `next`, stopping at the end of the stretch.
SequenceReader::Step SequenceParts::Until(const SequenceReader::Step& next, Stretch& stretch)
{
    auto until = [&next, &stretch](JsonReader& r) {
        if (!next.next(r))
            return false;
        if (!stretch.end || r.Cursor() < stretch.end)
            return true;
        stretch.reached = r.Cursor() == stretch.end && !r.HasErrors();
        stretch.passed = !stretch.reached;
        return false;
    };
    return {until, next.gap, &stretch.end};
}

// A stretch after a cut, read by a flattener of its own into a table of
// its own. The object is reused from part to part, so its buffers are.
struct SequenceParts::Part {
    Part(size_t rowMemory, const EngineOptions& options, MappedFile* file)
        : table(rowMemory), sequence(options, counters, file)
    {
    }
    // Where a position of the reader is in the input.
    const char* InInput(const char* p) const { return begin + (p - text); }

    Table table;
    EngineCounters counters;
    SequenceReader sequence;
    std::optional<FlatTable> flat;
    std::optional<Flattener> flattener;
    std::optional<RecordLines> records;
    std::optional<JsonReader> reader;
    Row top;
    uint64_t count = 0;          // of the elements flattened
    uint64_t numberedAfter = 0;  // the number their numbers start after
    bool numbered = false;       // from the lines before the part
    Stretch stretch;
    const char* begin = nullptr;  // the stretch in the input
    const char* text = nullptr;   // the same where the reader reads it
    // The reader came to the end of the text read for the part before the
    // end of the input: what it made of the last element, taken as the
    // end of the input, is not to be trusted.
    bool overran = false;
};

// What all parts of one sequence are read with.
struct SequenceParts::Sequence {
    const std::vector<const char*>& cuts;
    const SequenceReader::Step& next;
    bool inArray;
    bool stripTags;
    bool records;
    // A large top-level object's member: its name (empty for a top-level
    // sequence).
    std::string_view member;
    size_t longest;  // bytes of the longest part, with its margin
    std::atomic<bool> cancel{false};

    // Of JSON Lines, the line feeds of each stretch (the first read before
    // the cuts, then each part's), counted as it starts to be read, so that
    // a part can number its elements as the lines before it (when each is
    // one element) and join without its numbers raised.
    static constexpr uint64_t kUncounted = uint64_t(-1);
    void CountLines(size_t stretch, const char* begin, const char* end)
    {
        if (lines)
            lines[stretch].store(LineFeeds(begin, end), std::memory_order_release);
    }
    // The lines before part `i`, when every stretch before it was counted.
    uint64_t LinesBefore(size_t i) const
    {
        uint64_t before = 0;
        for (size_t stretch = 0; lines && stretch <= i; ++stretch) {
            const uint64_t counted = lines[stretch].load(std::memory_order_acquire);
            if (counted == kUncounted)
                return kUncounted;
            before += counted;
        }
        return lines ? before : kUncounted;
    }
    std::unique_ptr<std::atomic<uint64_t>[]> lines{};

    // The columns a part starts with, taken when it is claimed: those of the
    // table before a large object's array, then (once a part came with its
    // columns in another order) the table's as they are.
    std::shared_ptr<const std::vector<std::string>> StartColumns()
    {
        const std::lock_guard<std::mutex> lock(columnsMutex);
        return startColumns;
    }
    void SetStartColumns(const std::vector<std::string>& columns)
    {
        auto copy = std::make_shared<const std::vector<std::string>>(columns);
        const std::lock_guard<std::mutex> lock(columnsMutex);
        startColumns = std::move(copy);
    }
    std::mutex columnsMutex{};
    std::shared_ptr<const std::vector<std::string>> startColumns{};
};

// A reading thread's buffer for the parts it reads from a file: the text is
// needed only while the part is read, its rows wait in the part itself.
struct SequenceParts::TextBuffer {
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
void SequenceParts::ReadPart(Part& part, size_t i, Sequence& sequence, TextBuffer& buffer)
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
    part.table.Clear();
    part.counters = EngineCounters();
    if (const auto columns = sequence.StartColumns())
        for (const std::string& column : *columns)
            part.table.ColumnOf(column);
    part.records.reset();  // it and the flattener write into the table before
    part.flattener.reset();
    part.flat.emplace(part.table, sequence.stripTags, m_options.ownDigits);
    part.flattener.emplace(*part.flat, m_options.leads);
    part.records.emplace(*part.flattener, *part.flat, part.counters, m_options.keyed);
    part.reader.emplace(from, to);
    part.reader->SetCursor(part.text);
    if (sequence.inArray)
        part.reader->EnterArray();
    part.top.clear();
    const int path = sequence.member.empty() ? Flattener::kRootPath
                                             : part.flattener->MemberPath(Flattener::kRootPath, sequence.member);
    part.stretch = Stretch{end ? part.text + (end - begin) : nullptr};
    if (end)
        sequence.CountLines(i + 1, part.text, part.stretch.end);
    const uint64_t before = sequence.LinesBefore(i);
    part.numbered = before != Sequence::kUncounted;
    part.numberedAfter = part.numbered ? before : 0;
    part.sequence.Start(*part.flattener, *part.reader, Until(sequence.next, part.stretch),
                        sequence.records ? &*part.records : nullptr, false, &sequence.cancel);
    part.count = part.flattener->Sequence(path, part.top, part.sequence, part.numberedAfter);
    part.overran = part.text != begin && to < part.text + (m_data + m_size - begin) && part.reader->Cursor() >= to;
    if (m_file && part.text == begin)
        m_file->Release(begin, part.reader->Cursor());
}

uint64_t SequenceParts::Read(JsonReader& reader, const SequenceReader::Step& next, bool inArray, Flattener& flattener,
                             RecordLines* records, int path, Row& row, std::string_view member)
{
    // The parts of a member's array start with the table's columns so far.
    // Their lines then start with those cells empty, replaced when joined:
    // unless a column so far is named as one of the elements' would be.
    const std::vector<std::string> columns = member.empty() ? std::vector<std::string>() : flattener.Columns();
    const std::string elementPath = std::string(member) + "[]";
    const bool cut = path == Flattener::kRootPath ||
                     (!member.empty() && std::none_of(columns.begin(), columns.end(), [&](const std::string& c) {
                          return c.compare(0, elementPath.size(), elementPath) == 0;
                      }));
    const std::vector<const char*> cuts = cut ? FindCuts(reader.Cursor(), inArray) : std::vector<const char*>();
    if (cuts.empty()) {
        SequenceReader sequence(m_options, m_counters, m_file, &m_progress);
        sequence.Start(flattener, reader, next, records, true);
        return flattener.Sequence(path, row, sequence);
    }
    const unsigned threads = std::min<size_t>(Threads(), cuts.size() + 1);
    size_t longest = 0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        longest = std::max(longest, std::min(size_t(cuts[i + 1] - cuts[i]) + kPartMargin, kPartCopyMost));
    // The thread that joins also reads parts while the next one to join is
    // being read: with a window of a part per thread and one more, the
    // others wait for it about a third of the time. Parts of the size asked
    // for wait in memory a few more, sharing the memory their rows are
    // kept in; parts that hold large elements (each with its document and
    // its rows, mostly written to their files anyway) no more than that,
    // with half of it.
    const bool small = longest <= 2 * m_options.partInput + kPartMargin;
    const size_t ahead = std::max<size_t>(3, size_t(threads) + (small ? 3 : 1));
    const size_t rowMemory = kPartRowMemory / (small ? ahead : 2 * ahead);
    std::vector<std::unique_ptr<Part>> parts;
    for (size_t i = 0; i < std::min(cuts.size(), ahead); ++i)
        parts.push_back(std::make_unique<Part>(rowMemory, m_options, m_file));
    Sequence shared{cuts, next, inArray, flattener.StripTags(), records != nullptr, member, longest};
    if (!inArray && m_options.numberParts) {
        shared.lines = std::make_unique<std::atomic<uint64_t>[]>(cuts.size());
        for (size_t i = 0; i < cuts.size(); ++i)
            shared.lines[i] = Sequence::kUncounted;
        shared.CountLines(0, reader.Cursor(), cuts[0]);
    }
    if (!member.empty())
        shared.SetStartColumns(columns);
    PartSchedule schedule(cuts.size(), parts.size());
    // Out of memory on another thread ends the load on this one.
    std::mutex failureMutex;
    std::exception_ptr workerFailure;
    std::vector<std::thread> workers;
    // Should this thread throw, the others are stopped before the parts go.
    const WorkerStop stop{schedule, shared.cancel, workers};
    for (unsigned t = 1; t < threads; ++t) {
        workers.push_back(WorkerThread::Start([&] {
            try {
                TextBuffer buffer;
                for (size_t i; (i = schedule.Claim()) != PartSchedule::kNone; schedule.Done(i))
                    ReadPart(*parts[i % parts.size()], i, shared, buffer);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (!workerFailure)
                    workerFailure = std::current_exception();
                schedule.Stop();
            }
        }));
    }
    TextBuffer buffer;
    auto read = [&](size_t i) { ReadPart(*parts[i % parts.size()], i, shared, buffer); };
    const char* begin = reader.Cursor();
    Stretch last{cuts[0]};
    // Once the stretch before the first cut is read, the parts after it
    // are joined on as long as they can be; the rest is read in order.
    auto join = [&](Flattener::Array& array) {
        if (m_file)
            m_file->Release(begin, reader.Cursor());
        // Once a part came with its columns in another order, later parts
        // start with the table's columns, so that theirs come in its order
        // as far as they can.
        bool followTable = false;
        for (size_t i; last.reached && (i = schedule.NextToJoin(read)) != PartSchedule::kNone; schedule.Joined()) {
            Part& part = *parts[i % parts.size()];
            if (part.overran || part.reader->HasErrors())
                break;
            const bool inPlace = part.numbered && part.numberedAfter == array.count;
            const Table::Appended appended =
                flattener.Join(*part.flattener, array, part.count, part.numberedAfter, m_options.reorderParts);
            if (appended == Table::Appended::No)
                break;
            m_counters.partsNumbered += inPlace;
            reader.SetCursor(part.InInput(part.reader->Cursor()));
            last = part.stretch;
            if (inArray && !last.reached && !last.passed)
                reader.LeaveArray();  // the part came to the array's end
            part.counters.leadLines += part.flattener->LeadLines();
            part.counters.valueLines += part.flattener->ValueLines();
            part.counters.ownDigits += part.flattener->OwnDigits();
            m_counters.Add(part.counters);
            ++m_counters.partsJoined;
            if (appended == Table::Appended::Reordered) {
                ++m_counters.partsReordered;
                followTable = true;
            }
            if (followTable)
                shared.SetStartColumns(flattener.Columns());
            if (!m_progress.Tell(reader.Cursor()))
                break;
        }
        stop.Now();
        if (workerFailure)
            std::rethrow_exception(workerFailure);
        // Read on from the element at the cursor, unless the sequence
        // ended or the load was stopped.
        const bool more = (last.reached || last.passed) && !m_progress.Stopped();
        last.end = nullptr;
        return more;
    };
    // Declared last, so that it stops reading before the parts go.
    SequenceReader sequence(m_options, m_counters, m_file, &m_progress);
    sequence.Start(flattener, reader, Until(next, last), records, false, nullptr, join);
    return flattener.Sequence(path, row, sequence);
}
