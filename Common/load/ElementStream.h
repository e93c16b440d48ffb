// ElementStream: the elements of a long sequence (a top-level array, the
// values of a JSON Lines file), parsed in batches.
//
// A worker thread parses the next batches while the caller flattens the
// current one, so reading and flattening share the machine's cores. The
// reader belongs to the stream until Take returns null; only then may the
// caller look at its errors.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "JsonDocument.h"

class JsonReader;

class ElementStream {
public:
    struct Batch {
        JsonDocument doc;
        std::vector<uint32_t> roots;  // node of each element, in order
        const char* end = nullptr;    // input read up to here
    };
    // Moves the reader to the next element; false at the end.
    using Next = std::function<bool(JsonReader&)>;

    ElementStream(JsonReader& reader, Next next);
    ~ElementStream();
    ElementStream(const ElementStream&) = delete;
    ElementStream& operator=(const ElementStream&) = delete;

    // The next batch, or null when there is no more (the input ended, or
    // the reader found an error: nothing after it is handed out). Throws
    // what the worker threw (std::bad_alloc) once the batches before are
    // handed out; the constructor throws std::bad_alloc when no thread can
    // be started.
    Batch* Take();
    // Gives a taken batch back once its elements are flattened.
    void Give(Batch* batch);

private:
    bool Fill(Batch& batch);
    void Work();

    JsonReader& m_reader;
    Next m_next;
    bool m_failed = false;
    bool m_ended = false;
    std::vector<std::unique_ptr<Batch>> m_batches;

    // Batches move from m_free to the worker, then to m_ready.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Batch*> m_free;
    std::vector<Batch*> m_ready;  // in order, oldest first
    size_t m_readyTaken = 0;
    bool m_workerDone = false;
    std::exception_ptr m_workerFailure;
    std::atomic<bool> m_stop{false};  // the caller stopped taking batches
    std::thread m_worker;
};
