// DataGen: the seeded benchmark inputs. Each shape is written element by
// element until the output reaches the target size, so the same seed and
// size always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "JsonOut.h"
#include "Random.h"

class DataGen {
public:
    enum class Shape {
        Records, Orders, JsonLines, Geo, Wrapped,
        Numeric, GeoJson, Wide, Sparse, Logs, Api,
        Telemetry, ArrayLines, Tracks,
        Lines  // a given document, compacted and repeated as JSON Lines
    };

    // What was written: top-level elements and the data rows the converter
    // is expected to produce for them.
    struct Counts {
        uint64_t elements = 0;
        uint64_t rows = 0;
    };

    explicit DataGen(uint64_t seed) : m_rng(seed) {}

    static bool ParseShape(std::string_view name, Shape& shape);

    // The document the shape Lines repeats, and the rows one copy of it
    // gives (0 when unknown; the generator does not flatten).
    void SetDocument(std::string_view text, uint64_t rowsPerCopy);

    Counts Write(Shape shape, uint64_t targetBytes, JsonOut& out);

    // JSON text without the white space between tokens; strings unchanged.
    static std::string Compact(std::string_view text);
    // JSON text with a space after every comma and colon between tokens, as
    // Python's json.dumps writes by default; strings unchanged.
    static std::string Spaced(std::string_view text);

private:
    // Each writes one element and returns the rows it yields.
    uint64_t Record(JsonOut& out, uint64_t id);
    uint64_t Order(JsonOut& out, uint64_t id);
    uint64_t Feature(JsonOut& out, uint64_t id);
    uint64_t Reading(JsonOut& out, uint64_t id);
    uint64_t GeoFeature(JsonOut& out, uint64_t id);
    uint64_t WideRecord(JsonOut& out, uint64_t id);
    uint64_t SparseRecord(JsonOut& out, uint64_t id);
    uint64_t LogEvent(JsonOut& out, uint64_t id);
    uint64_t Ticket(JsonOut& out, uint64_t id);
    uint64_t Telemetry(JsonOut& out, uint64_t id);
    uint64_t StockLine(JsonOut& out, uint64_t id);
    uint64_t TrackDocument(JsonOut& out, uint64_t id);
    uint64_t Track(JsonOut& out, uint64_t id);

    Counts Array(JsonOut& out, uint64_t targetBytes,
                 uint64_t (DataGen::*element)(JsonOut&, uint64_t));
    Counts Lines(JsonOut& out, uint64_t targetBytes,
                 uint64_t (DataGen::*element)(JsonOut&, uint64_t));
    uint64_t Document(JsonOut& out, uint64_t id);

    void Person(JsonOut& out);
    void Note(JsonOut& out);
    void Date(JsonOut& out, bool withTime);
    // A closed ring of lon/lat pairs around (x0, y0) in millionths of a
    // degree, with `decimals` decimals; returns the numbers written.
    uint64_t Ring(JsonOut& out, int64_t x0, int64_t y0, int decimals);
    // A coordinate given in millionths of a degree, with random digits up
    // to `wanted` decimals (Decimals), as an integer of that many decimals.
    int64_t Scaled(int64_t micro, int wanted);
    static int Decimals(int64_t micro, int wanted);
    // Escaped text of `parts` fragments from the list, joined by spaces.
    template <size_t N>
    void Sentence(JsonOut& out, const std::string_view (&list)[N], int64_t parts);
    void StackTrace(JsonOut& out);
    void Url(JsonOut& out);
    // m_keys: `count` member names, each written as "name": ready to copy.
    void MakeKeys(size_t count);
    void WideValue(JsonOut& out, size_t column);
    void SparseValue(JsonOut& out, size_t key);

    static constexpr size_t kWideColumns = 320;
    // Keys of the sparse records; the last kLateKeys of them appear one by
    // one over the second half of the file.
    static constexpr size_t kSparseKeys = 400;
    static constexpr size_t kLateKeys = 100;
    // The size of each document of the tracks shape, one a line.
    static constexpr uint64_t kTrackDocument = 3'500'000;

    Random m_rng;
    // Where the file is expected to end: shapes that change as the file
    // grows (keys that appear late) measure their progress against it.
    uint64_t m_target = 0;
    std::vector<std::string> m_keys;
    std::string m_document;
    uint64_t m_documentRows = 0;
};
