#include "SequenceReader.h"

#include <thread>
#include <utility>

#include "JsonReader.h"
#include "MappedFile.h"
#include "RecordLines.h"
#include "WorkerThread.h"

namespace {
// How many elements tell whether a sequence holds records.
constexpr uint32_t kFirstElements = 2;
// Elements between two reports of the progress.
constexpr uint32_t kProgressEvery = 1024;
}  // namespace

SequenceReader::SequenceReader(const EngineOptions& options, EngineCounters& counters, MappedFile* file,
                               LoadProgress* progress)
    : m_options(options), m_counters(counters), m_file(file), m_progress(progress)
{
}

void SequenceReader::Start(Flattener& flattener, JsonReader& reader, Step step, RecordLines* records, bool ahead,
                           const std::atomic<bool>* cancel, AtCut atCut)
{
    m_stream.reset();
    m_flattener = &flattener;
    m_reader = &reader;
    m_step = std::move(step);
    // A stop ends the sequence here, and for the thread parsing ahead.
    if (m_progress && m_progress->Active())
        m_step.next = [stop = m_progress, inner = std::move(m_step.next)](JsonReader& r) {
            return !stop->Stopped() && inner(r);
        };
    m_records = records;
    m_cancel = cancel;
    m_atCut = std::move(atCut);
    m_ended = false;
    m_failed = reader.HasErrors();
    Restart(ahead);
}

// Reading starts, or goes on after a cut, at the reader's cursor: the
// first elements tell again whether the rest is parsed ahead.
void SequenceReader::Restart(bool ahead)
{
    m_ahead = ahead && m_options.parseAhead &&
              size_t(m_reader->End() - m_reader->Cursor()) > m_options.parseAheadInput &&
              WorkerThread::Cores() > 1;
    m_released = m_reader->Cursor();
    m_byLayout = false;
    m_count = 0;
}

bool SequenceReader::Progress(const char* at)
{
    if (m_file)
        m_file->GiveBack(m_released, at);
    if (m_cancel)
        return !m_cancel->load(std::memory_order_relaxed);
    return !m_progress || m_progress->Tell(at);
}

// The step found no next element: where the sequence was cut, the parts
// after the stretch read join, and reading goes on at the reader's cursor
// (true) unless nothing is left.
bool SequenceReader::GoOnAfterCut(Flattener::Array& array)
{
    m_doc = JsonDocument();  // a large element's nodes go before the parts join
    if (!m_atCut || !std::exchange(m_atCut, AtCut())(array))
        return false;
    Restart(true);
    return true;
}

bool SequenceReader::Next(Flattener::Array& array)
{
    if (m_stream)
        return NextAhead(array);
    if (m_ended || !(m_step.next(*m_reader) || GoOnAfterCut(array))) {
        m_ended = true;
        return false;
    }
    ++m_count;
    if (m_failed) {
        m_reader->ParseValue(nullptr);
    } else {
        // The next page ahead, so the walk through the input seldom waits
        // for memory.
        __builtin_prefetch(m_reader->Cursor() + 4096);
        if (m_records && m_records->Read(array, *m_reader)) {
            m_byLayout = true;
            m_count += ReadOn(array);
        } else {
            ReadHere(array);
        }
        if (m_count % kProgressEvery == 0 && !Progress(m_reader->Cursor())) {
            m_ended = true;
            return true;
        }
    }
    // The first elements were no records: the rest of a long sequence is
    // parsed ahead.
    if (m_ahead && !m_byLayout && m_count == kFirstElements)
        m_stream.emplace(*m_reader, m_step.next);
    return true;
}

// After a record read by its layout, those of the same layout that follow,
// up to the next count the progress is told at (a stop is asked only
// there: the step's own check for it would see nothing new); their count.
uint32_t SequenceReader::ReadOn(Flattener::Array& array)
{
    if (!m_options.recordRuns || m_step.gap == JsonTokens::Gap::Other)
        return 0;
    const char* limit = m_step.limit && *m_step.limit ? *m_step.limit : m_reader->End();
    const uint32_t most = (kProgressEvery - m_count % kProgressEvery) % kProgressEvery;
    return m_records->ReadOn(array, *m_reader, m_step.gap, limit, most);
}

// The element at the cursor, by the full reader.
void SequenceReader::ReadHere(Flattener::Array& array)
{
    m_doc.Clear();
    m_reader->ParseValue(&m_doc);
    if (m_reader->HasErrors()) {
        m_failed = true;
        return;
    }
    m_flattener->Element(array, m_doc, 0);
    if (m_records)
        m_records->Learn(array, m_doc, 0);
}

bool SequenceReader::NextAhead(Flattener::Array& array)
{
    while (!m_batch || m_inBatch == m_batch->roots.size()) {
        if (m_batch) {
            m_counters.parsedAhead += m_batch->roots.size();
            const bool goOn = Progress(m_batch->end);
            m_stream->Give(std::exchange(m_batch, nullptr));
            if (!goOn)
                break;
        }
        m_batch = m_stream->Take();
        m_inBatch = 0;
        if (!m_batch)
            break;
    }
    if (!m_batch) {
        m_stream.reset();  // the reader is ours again
        m_ended = true;
        return false;
    }
    m_flattener->Element(array, m_batch->doc, m_batch->roots[m_inBatch++]);
    return true;
}
