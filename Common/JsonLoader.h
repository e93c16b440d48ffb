// JsonLoader: reads a JSON text held in one buffer and feeds it to a
// Flattener, in pieces where that keeps memory flat:
//
// - a top-level array is read one element at a time;
// - several top-level values one after another (JSON Lines) are read one
//   value at a time, as the elements of one top-level array;
// - a long sequence of either kind, or a large top-level object's big
//   array, is cut into parts of about a megabyte, read on two cores at once
//   and joined in order;
// - a large top-level object is read in one pass when its large array
//   comes after its plain values and objects (as in most exports): those
//   members are checked, then flattened, then its arrays streamed element
//   by element as they come; any other top-level object is first checked
//   as a whole, a large one then walked member by member, its large arrays
//   element by element.
//
// Reader errors are logged ("line L, column C: ...", then the not
// well-formed message) and make the load fail.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "ElementStream.h"
#include "Flattener.h"
#include "JsonDocument.h"

class JsonReader;
class MappedFile;

class JsonLoader {
public:
    enum class Result { Ok, Failed, Lines, Again };

    JsonLoader(const char* data, size_t size, MappedFile* file);

    // Loads the document; Lines means it turned out to hold several
    // top-level values: clear the store and call LoadLines. Again means the
    // one pass through a large object did not hold (nothing was reported):
    // clear the store and call Load again with `checkFirst`.
    Result Load(Flattener& flattener, Row& top, bool checkFirst = false);
    Result LoadLines(Flattener& flattener, Row& top);

    // Told, on the loading thread, how many bytes of the input were read
    // (and the input's size) every so often. Its answer false stops the
    // load: it ends as if the input ended there, Ok with the rows read so
    // far, and Stopped() tells. Not set, it costs nothing.
    using Progress = std::function<bool(uint64_t done, uint64_t total)>;
    void SetProgress(const Progress* progress) { m_progress = progress && *progress ? progress : nullptr; }
    bool Stopped() const { return m_stopped.load(std::memory_order_relaxed); }

    // Sequences shorter than this are not cut (tests lower it).
    static inline size_t s_cutInput = 2 << 20;
    // The size of the parts a sequence is cut into.
    static inline size_t s_partInput = 1 << 20;
    // How many parts were joined (tests check the cuts were taken).
    static inline size_t s_joins = 0;
    // Top-level objects longer than this are read in one pass where they
    // can be, from their first array that long with what follows (the
    // fuzzer lowers it); tests turn the one pass off to compare; how many
    // objects had to be read again.
    static inline size_t s_onePassInput = 2 << 20;
    static inline bool s_onePass = true;
    static inline size_t s_readAgain = 0;

private:
    struct Part;
    struct Stretch;
    bool StreamArray(JsonReader& reader, Flattener& flattener, int path, Row& row, std::string_view member = {});
    void Flatten(JsonReader& reader, const ElementStream::Next& next, bool inArray, Flattener& flattener,
                 Flattener::Array& array, std::string_view member = {});
    void Stream(JsonReader& reader, ElementStream::Next next, Flattener& flattener, Flattener::Array& array,
                bool threaded, const std::atomic<bool>* cancel = nullptr);
    std::vector<const char*> FindCuts(const char* from, bool inArray) const;
    const char* FindCutNear(const char* p, const char* last, std::string_view start, const char* first,
                            bool inArray) const;
    static const char* CutNear(const char* p, const char* last, std::string_view start, const char* first,
                               bool inArray);
    static ElementStream::Next Until(const ElementStream::Next& next, Stretch& stretch);
    struct Sequence;
    struct TextBuffer;
    void ReadPart(Part& part, size_t i, Sequence& sequence, TextBuffer& buffer);
    bool Threaded(const char* from) const;
    struct Member {
        int path;
        const char* begin;
        const char* end;
    };
    std::vector<Member> ScanMembers(JsonReader& reader, Flattener& flattener, int path);
    Result LoadLargeObject(JsonReader& reader, Flattener& flattener, Row& top);
    bool IsLargeArray(const char* at, size_t least) const;
    void CheckValue(JsonReader& reader);
    void GiveBack(const char*& released, const char* at);
    void VisitMembers(const std::vector<Member>& members, Flattener& flattener, Row& row);
    void Visit(const char* begin, const char* end, Flattener& flattener, int path, Row& row);
    bool Report(const JsonReader& reader);
    Result Fail(JsonReader& reader);
    bool Tell(const char* at);

    const char* m_data;
    size_t m_size;
    MappedFile* m_file;
    std::deque<StringArena> m_kept;  // strings that rows still point at
    const Progress* m_progress = nullptr;
    std::atomic<bool> m_stopped{false};  // read by the threads that parse ahead
};
