// SequenceReader: the element source of one sequence (a top-level array,
// the values of a JSON Lines file, a large object's big array, the array a
// root names, a part of one of these) read from its text.
//
// Each element is read the way that fits: by a layout seen just before or
// by its names (RecordLines), else by the full reader, which then learns
// its layout. When the first elements of a long sequence are no records,
// the rest is parsed ahead, in batches on a second thread (ElementStream).
// That choice is made at the start of the sequence and again where reading
// goes on after a cut (see AtCut); after a reader error, the rest of the
// sequence is only checked, for its messages.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "ElementSource.h"
#include "ElementStream.h"
#include "EngineCounters.h"
#include "EngineOptions.h"
#include "Flattener.h"
#include "JsonDocument.h"
#include "JsonTokens.h"
#include "LoadProgress.h"

class JsonReader;
class MappedFile;
class RecordLines;

class SequenceReader : public ElementSource {
public:
    // How the reader moves from element to element: `next` moves it to the
    // next one (false at the end). Where that is the plain step of an array
    // or of JSON Lines (`gap`), a run of records steps over the gap itself,
    // to elements that start before `*limit` when that is set (the end of a
    // stretch, where `next` stops too).
    struct Step {
        ElementStream::Next next;
        JsonTokens::Gap gap = JsonTokens::Gap::Other;
        const char* const* limit = nullptr;
    };
    // Called when `step` finds no next element, for a sequence cut into
    // parts: joins the parts after the stretch read to `array` and moves
    // the reader to where reading goes on, at an element; false when
    // nothing is left to read.
    using AtCut = std::function<bool(Flattener::Array& array)>;

    // `progress`: the load's, told how far the reading came (the main
    // reader's only; a part's reader has none).
    SequenceReader(const EngineOptions& options, EngineCounters& counters, MappedFile* file,
                   LoadProgress* progress = nullptr);

    // Starts a sequence of `flattener`'s: the elements `step` walks to from
    // the reader's cursor. Without `records` every element is read by the full reader;
    // with `ahead` a long sequence may be parsed ahead. It ends early once
    // `cancel` is set.
    void Start(Flattener& flattener, JsonReader& reader, Step step, RecordLines* records, bool ahead,
               const std::atomic<bool>* cancel = nullptr, AtCut atCut = {});

    bool Next(Flattener::Array& array) override;

private:
    bool GoOnAfterCut(Flattener::Array& array);
    void Restart(bool ahead);
    void ReadHere(Flattener::Array& array);
    bool NextAhead(Flattener::Array& array);
    uint32_t ReadOn(Flattener::Array& array);
    bool Progress(const char* at);

    const EngineOptions& m_options;
    EngineCounters& m_counters;
    MappedFile* m_file;
    LoadProgress* m_progress;

    Flattener* m_flattener = nullptr;
    JsonReader* m_reader = nullptr;
    Step m_step;
    RecordLines* m_records = nullptr;
    const std::atomic<bool>* m_cancel = nullptr;
    AtCut m_atCut;
    const char* m_released = nullptr;  // the input's pages before are given back
    bool m_ahead = false;              // the rest may be parsed ahead
    bool m_ended = false;
    bool m_failed = false;    // the reader found an error: the rest is only checked
    bool m_byLayout = false;  // an element was read by its layout
    uint32_t m_count = 0;     // elements since the start or the cut
    JsonDocument m_doc;
    std::optional<ElementStream> m_stream;
    ElementStream::Batch* m_batch = nullptr;
    size_t m_inBatch = 0;
};
