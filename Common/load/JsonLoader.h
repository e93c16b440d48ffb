// JsonLoader: reads a JSON text held in one buffer and feeds it to a
// Flattener, the way EngineOptions allow:
//
// - a top-level array is read one element at a time (SequenceReader), a
//   long one in parts on several threads (SequenceParts);
// - several top-level values one after another (JSON Lines) are read one
//   value at a time, as the elements of one top-level array;
// - a large top-level object is read in one pass when its large array
//   comes after its scalars and objects (as in most exports): those members
//   are checked, then flattened, then its arrays streamed element by
//   element as they come; any other top-level object is first checked as a
//   whole, a large one then walked member by member, its large arrays
//   element by element;
// - with streaming off (the reference), the whole document is parsed, then
//   flattened.
//
// With a root (a JsonPointer), the value it names is loaded as if it were
// the whole document: the reader walks to it, checking what it passes
// over, and an array there is read as a top-level array is (in parts, its
// pages given back), an object there as a large top-level object checked
// first. In JSON Lines the root applies to each value; values with nothing
// there are passed over and counted.
//
// Reader errors are logged ("line L, column C: ...", then the not
// well-formed message) and make the load fail.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "EngineCounters.h"
#include "EngineOptions.h"
#include "Flattener.h"
#include "JsonDocument.h"
#include "JsonPointer.h"
#include "LoadProgress.h"
#include "SequenceParts.h"
#include "SequenceReader.h"

class JsonReader;
class MappedFile;
class RecordLines;

class JsonLoader {
public:
    // NoRoot: the root names nothing, or a plain value (RootPlain), in the
    // document (nothing was reported).
    enum class Result { Ok, Failed, Lines, Again, NoRoot };

    JsonLoader(const char* data, size_t size, MappedFile* file, const EngineOptions& options,
               EngineCounters& counters);

    // Loads the document; Lines means it turned out to hold several
    // top-level values: clear the table and call LoadLines. Again means the
    // one pass through a large object did not hold (nothing was reported):
    // clear the table and call Load again with `checkFirst`.
    // `records`: the elements of sequences that are records are read by
    // their layout or names (null: all by the full reader).
    Result Load(Flattener& flattener, RecordLines* records, Row& top, bool checkFirst = false);
    Result LoadLines(Flattener& flattener, RecordLines* records, Row& top);

    // Told, on the loading thread, how many bytes of the input were read
    // (and the input's size) every so often. Its answer false stops the
    // load: it ends as if the input ended there, Ok with the rows read so
    // far, and Stopped() tells.
    void SetProgress(const LoadProgress::Callback* callback) { m_progress.SetCallback(callback); }
    bool Stopped() const { return m_progress.Stopped(); }

    // The line from which text after the last value was passed over, 0
    // when none was.
    size_t PassedOverLine() const { return m_passedOverLine; }

    // Loads the value `root` names instead of the whole document (null:
    // the whole document). It must outlive the loads.
    void SetRoot(const JsonPointer* root) { m_root = root && !root->Whole() ? root : nullptr; }
    // After NoRoot: the root named a plain value.
    bool RootPlain() const { return m_rootPlain; }
    // JSON Lines values passed over as the root named nothing in them.
    size_t RootMissed() const { return m_rootMissed; }

private:
    struct Member {
        int path;
        const char* begin;
        const char* end;
    };

    bool StreamArray(JsonReader& reader, Flattener& flattener, int path, Row& row, std::string_view member = {});
    uint64_t ReadSequence(JsonReader& reader, const SequenceReader::Step& next, bool inArray, Flattener& flattener,
                          int path, Row& row, std::string_view member = {}, bool inParts = true);
    Result LoadAtRoot(JsonReader& reader, Flattener& flattener, Row& top);
    Result LoadLinesAtRoot(JsonReader& reader, Flattener& flattener, Row& top);
    Result LoadLargeObject(JsonReader& reader, Flattener& flattener, Row& top);
    bool EndsWithArray() const;
    bool ListMembersAfter(const JsonReader& reader, const char* array, Flattener& flattener,
                          const std::unordered_set<int>& seen, std::vector<Member>& members, const char*& arrayEnd);
    std::vector<Member> ScanMembers(JsonReader& reader, Flattener& flattener, int path);
    bool IsLargeArray(const char* at, size_t least) const;
    void CheckValue(JsonReader& reader);
    void VisitMembers(const std::vector<Member>& members, Flattener& flattener, Row& row, bool topLevel = false);
    void Visit(const char* begin, const char* end, Flattener& flattener, int path, Row& row,
               std::string_view member = {});
    bool FindDocumentStart(JsonReader& reader);
    template <typename Look>
    bool LookAt(const char* from, const char* to, Look&& look) const;
    size_t LineOf(const char* at) const;
    bool MoreValues(JsonReader& reader, char first);
    bool Report(const JsonReader& reader);
    Result Fail(JsonReader& reader);

    const char* m_data;
    size_t m_size;
    MappedFile* m_file;
    const EngineOptions& m_options;
    EngineCounters& m_counters;
    LoadProgress m_progress;
    SequenceParts m_parts;
    RecordLines* m_records = nullptr;  // of the flattener of the load
    std::deque<StringArena> m_kept;        // strings that rows still point at
    size_t m_passedOverLine = 0;
    const JsonPointer* m_root = nullptr;
    bool m_rootPlain = false;
    size_t m_rootMissed = 0;
};
