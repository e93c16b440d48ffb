#include "ElementStream.h"

#include "JsonReader.h"
#include "WorkerThread.h"

namespace {
// A batch closes at this many nodes or input bytes, whichever comes first.
constexpr size_t kBatchNodes = 1 << 16;
constexpr size_t kBatchBytes = 1 << 20;
constexpr size_t kBatchesInFlight = 4;
}  // namespace

ElementStream::ElementStream(JsonReader& reader, Next next) : m_reader(reader), m_next(std::move(next))
{
    for (size_t i = 0; i < kBatchesInFlight; ++i) {
        m_batches.push_back(std::make_unique<Batch>());
        m_free.push_back(m_batches.back().get());
    }
    m_worker = WorkerThread::Start([this] { Work(); });
}

ElementStream::~ElementStream()
{
    if (m_worker.joinable()) {
        m_stop = true;
        {
            // Let a worker that waits for room go on to the end.
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t i = m_readyTaken; i < m_ready.size(); ++i)
                m_free.push_back(m_ready[i]);
            m_readyTaken = m_ready.size();
        }
        m_changed.notify_all();
        m_worker.join();
    }
}

// Parses elements into `batch` until it is full. False once the sequence
// has ended; after an error the rest is only checked, for its messages.
bool ElementStream::Fill(Batch& batch)
{
    batch.doc.Clear();
    batch.roots.clear();
    const char* start = m_reader.Cursor();
    while (!m_ended && !m_stop.load(std::memory_order_relaxed)) {
        if (!m_next(m_reader)) {
            m_ended = true;
            break;
        }
        if (m_failed) {
            m_reader.ParseValue(nullptr);
            continue;
        }
        const uint32_t root = uint32_t(batch.doc.nodes.size());
        m_reader.ParseValue(&batch.doc);
        if (m_reader.HasErrors()) {
            m_failed = true;
            continue;
        }
        batch.roots.push_back(root);
        if (batch.doc.nodes.size() >= kBatchNodes || size_t(m_reader.Cursor() - start) >= kBatchBytes)
            break;
    }
    batch.end = m_reader.Cursor();
    if (m_failed)
        batch.roots.clear();
    return !m_ended;
}

void ElementStream::Work()
{
    try {
        for (bool more = true; more;) {
            Batch* batch;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_free.empty(); });
                batch = m_free.back();
                m_free.pop_back();
            }
            more = Fill(*batch) && !m_stop;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (batch->roots.empty())
                    m_free.push_back(batch);
                else
                    m_ready.push_back(batch);
                m_workerDone = !more;
            }
            m_changed.notify_all();
        }
    } catch (...) {
        // Out of memory here ends the load on the caller's thread, once the
        // batches before are handed out.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_workerFailure = std::current_exception();
        m_workerDone = true;
    }
    m_changed.notify_all();
}

ElementStream::Batch* ElementStream::Take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_readyTaken < m_ready.size() || m_workerDone; });
    if (m_readyTaken == m_ready.size()) {
        lock.unlock();
        m_worker.join();
        if (m_workerFailure)
            std::rethrow_exception(m_workerFailure);
        return nullptr;
    }
    return m_ready[m_readyTaken++];
}

void ElementStream::Give(Batch* batch)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(batch);
        // Drop the handed-out prefix of the ready list now and then.
        if (m_readyTaken > 64) {
            m_ready.erase(m_ready.begin(), m_ready.begin() + long(m_readyTaken));
            m_readyTaken = 0;
        }
    }
    m_changed.notify_all();
}
