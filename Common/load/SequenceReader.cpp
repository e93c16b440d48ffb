#include "SequenceReader.h"

#include <thread>
#include <utility>

#include "JsonDocument.h"
#include "JsonReader.h"
#include "MappedFile.h"
#include "RecordLines.h"

namespace {
// Pages of the input are given back in steps of this many bytes.
constexpr size_t kReleaseStep = 32 << 20;
// How many elements tell whether a sequence holds records.
constexpr uint32_t kFirstElements = 2;
}  // namespace

SequenceReader::SequenceReader(const EngineOptions& options, EngineCounters& counters, MappedFile* file,
                               LoadProgress* progress)
    : m_options(options), m_counters(counters), m_file(file), m_progress(progress)
{
}

void SequenceReader::GiveBack(const char*& released, const char* at) const
{
    if (m_file && size_t(at - released) >= kReleaseStep) {
        m_file->Release(released, at);
        released = at;
    }
}

void SequenceReader::Read(JsonReader& reader, Next next, Flattener& flattener, RecordLines* records,
                          Flattener::Array& array, bool ahead, const std::atomic<bool>* cancel)
{
    ahead = ahead && m_options.parseAhead && size_t(reader.End() - reader.Cursor()) > m_options.parseAheadInput &&
            std::thread::hardware_concurrency() > 1;
    const char* released = reader.Cursor();
    auto progress = [&](const char* at) {
        GiveBack(released, at);
        if (cancel)
            return !cancel->load(std::memory_order_relaxed);
        return !m_progress || m_progress->Tell(at);
    };
    if (m_progress && m_progress->Active())  // a stop ends the sequence here, and for the thread parsing ahead
        next = [stop = m_progress, inner = std::move(next)](JsonReader& r) { return !stop->Stopped() && inner(r); };
    JsonDocument doc;
    bool failed = reader.HasErrors();  // then the rest is only checked, for its messages
    bool byLayout = false;
    uint32_t count = 0;
    // The first elements tell whether the sequence holds records; if not,
    // and it is long, the rest is parsed ahead.
    while (!ahead || byLayout || count < kFirstElements) {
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
        if (records && records->Read(array, reader)) {
            byLayout = true;
        } else {
            doc.Clear();
            reader.ParseValue(&doc);
            if (reader.HasErrors()) {
                failed = true;
                continue;
            }
            flattener.Element(array, doc, 0);
            if (records)
                records->Learn(array, doc, 0);
        }
        if (count % 1024 == 0 && !progress(reader.Cursor()))
            return;
    }
    ElementStream stream(reader, std::move(next));
    while (ElementStream::Batch* batch = stream.Take()) {
        for (uint32_t root : batch->roots)
            flattener.Element(array, batch->doc, root);
        m_counters.parsedAhead += batch->roots.size();
        const bool goOn = progress(batch->end);
        stream.Give(batch);
        if (!goOn)
            return;
    }
}
