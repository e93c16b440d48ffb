// SequenceReader: reads the elements of a sequence (a top-level array, the
// values of a JSON Lines file, a large object's big array) one at a time
// into a Flattener, in order. Elements of a layout seen just before are read
// by it (RecordLines); others by the full reader, one by one, or, in a long
// sequence of elements that are no records, in batches parsed ahead on a
// second thread (ElementStream).
#pragma once

#include <atomic>
#include <cstddef>

#include "ElementStream.h"
#include "EngineCounters.h"
#include "EngineOptions.h"
#include "Flattener.h"
#include "LoadProgress.h"

class JsonReader;
class MappedFile;
class RecordLines;

class SequenceReader {
public:
    using Next = ElementStream::Next;

    // `progress`: the load's, told how far the reading came (the main
    // reader's only; a part's reader has none).
    SequenceReader(const EngineOptions& options, EngineCounters& counters, MappedFile* file,
                   LoadProgress* progress = nullptr);

    // Flattens the elements `next` walks to as elements of `array`. Without
    // `records` every element is read by the full reader; with `ahead` a
    // long sequence may be parsed ahead. Stops early once `cancel` is set.
    void Read(JsonReader& reader, Next next, Flattener& flattener, RecordLines* records, Flattener::Array& array,
              bool ahead, const std::atomic<bool>* cancel = nullptr);

    // Gives back the input's pages from `released` to `at` once enough of
    // them have been read (a file's view only).
    void GiveBack(const char*& released, const char* at) const;

private:
    const EngineOptions& m_options;
    EngineCounters& m_counters;
    MappedFile* m_file;
    LoadProgress* m_progress;
};
