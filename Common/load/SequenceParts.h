// SequenceParts: a long sequence (a top-level array, a JSON Lines file, a
// large object's big array) cut into parts of about a megabyte, read on
// several threads at once, each into a table of its own, and joined in
// order.
//
// The cuts are places that look like the start of an element: the text the
// first element starts with, up to its first member name, after a comma (or
// at the start of a line); in JSON Lines of arrays, a bracket that starts a
// line. Whether a place really starts an element is only
// known when the elements before it are read, so a part is joined only when
// the stretch before ended exactly where it starts, it has no errors, its
// reader did not run past the text read for it, and its table's columns
// continue ours. Columns that are ours in another order do too: the part's
// lines' cells are then put in the table's order, and later parts start
// with the table's columns as they are when claimed, so that records whose
// members vary make theirs in the table's order as far as they can. From
// the first part that cannot be joined on, the rest is read in order: the
// table is always the one an in-order reading gives.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "EngineCounters.h"
#include "EngineOptions.h"
#include "Flattener.h"
#include "LoadProgress.h"
#include "SequenceReader.h"

class JsonReader;
class MappedFile;
class RecordLines;

class SequenceParts {
public:
    SequenceParts(const char* data, size_t size, MappedFile* file, const EngineOptions& options,
                  EngineCounters& counters, LoadProgress& progress);

    // Flattens the elements `next` walks to from the reader's cursor as
    // elements of the array at `path` of `row`, read in order where the
    // sequence is not cut; their count. `inArray`: the elements are those
    // of an array (else values one after another). `member`: the name of
    // the top-level object's member the array is, when it is one.
    uint64_t Read(JsonReader& reader, const SequenceReader::Step& next, bool inArray, Flattener& flattener,
                  RecordLines* records, int path, Row& row, std::string_view member = {});

private:
    struct Part;
    struct Sequence;
    struct Stretch;
    struct TextBuffer;

    std::vector<const char*> FindCuts(const char* from, bool inArray) const;
    const char* FindCutNear(const char* p, const char* last, std::string_view start, const char* first,
                            bool inArray) const;
    static const char* CutNear(const char* p, const char* last, std::string_view start, const char* first,
                               bool inArray);
    static SequenceReader::Step Until(const SequenceReader::Step& next, Stretch& stretch);
    void ReadPart(Part& part, size_t i, Sequence& sequence, TextBuffer& buffer);
    unsigned Threads() const;

    const char* m_data;
    size_t m_size;
    MappedFile* m_file;
    const EngineOptions& m_options;
    EngineCounters& m_counters;
    LoadProgress& m_progress;
};
