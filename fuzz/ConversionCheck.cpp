#include "ConversionCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <minizip/unzip.h>

#include <sys/mman.h>
#include <unistd.h>

#include <wx/log.h>

#include "ByteSink.h"
#include "CSVStore.h"
#include "Decompressor.h"
#include "EngineOptions.h"
#include "JsonPointer.h"

namespace {

// More than the loader reads in one piece (8 MiB).
constexpr size_t kLargeDocument = (8 << 20) + 1;

using Record = std::vector<std::string>;

// Splits CSV text into records of unquoted cells. Quoted cells may hold
// commas, line feeds and doubled quotes; an unquoted cell holds none of
// these. Returns an error text, or empty.
std::string ParseCsv(std::string_view text, std::vector<Record>& records)
{
    Record record;
    std::string cell;
    size_t i = 0;
    while (i < text.size()) {
        cell.clear();
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return "quoted cell left open at the end";
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.push_back(text[i++]);
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\n') {
                if (text[i] == '"')
                    return "quote inside an unquoted cell at byte " + std::to_string(i);
                cell.push_back(text[i++]);
            }
        }
        record.push_back(cell);
        if (i >= text.size())
            return "last line has no line feed";
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text[i] != '\n')
            return "text after a closing quote at byte " + std::to_string(i);
        ++i;
        records.push_back(std::move(record));
        record.clear();
    }
    return {};
}

// A name as its quoted cell holds it: every CR LF becomes LF.
std::string WithoutCarriageReturns(std::string_view name)
{
    std::string text;
    for (size_t i = 0; i < name.size(); ++i)
        if (!(name[i] == '\r' && i + 1 < name.size() && name[i + 1] == '\n'))
            text.push_back(name[i]);
    return text;
}

std::string CheckCsv(std::string_view csv, const CSVStore& store)
{
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (csv.substr(0, bom.size()) != bom)
        return "output does not start with the byte-order mark";
    if (!IsValidUtf8(csv))
        return "output is not valid UTF-8";

    std::vector<Record> records;
    if (std::string error = ParseCsv(csv.substr(bom.size()), records); !error.empty())
        return error;
    if (records.empty())
        return "no header line";

    const Record& header = records.front();
    if (header.size() != store.MaxColumns())
        return "header line has " + std::to_string(header.size()) + " cells, the row width is " +
               std::to_string(store.MaxColumns());
    std::set<std::string_view> names;
    for (const std::string& name : store.Headers())
        if (!names.insert(name).second)
            return "column name repeated: " + name;
    for (size_t i = 0; i < store.Headers().size(); ++i)
        if (header[i] != WithoutCarriageReturns(store.Headers()[i]))
            return "header cell " + std::to_string(i) + " differs from the column name";

    if (records.size() - 1 != store.RowCount())
        return std::to_string(records.size() - 1) + " data lines for " +
               std::to_string(store.RowCount()) + " rows";
    for (size_t line = 1; line < records.size(); ++line)
        if (records[line].size() != header.size())
            return "data line " + std::to_string(line) + " has " +
                   std::to_string(records[line].size()) + " cells, the header " +
                   std::to_string(header.size());
    return {};
}

// Loads, simplifies when asked, writes. Empty `csv` when nothing was written.
struct Outcome {
    bool loaded = false;
    bool hasData = false;
    std::string csv;
    std::string failure;
};

// Loads `document` from memory, or from a file that holds it (which is read
// as the programs read their input: mapped, and in parts into buffers). A
// document that starts as a compressed file does would be decompressed from
// a file: it is read from memory, as the JSON it is.
bool Load(CSVStore& store, std::string_view document, bool stripTags, bool fromFile)
{
    if (!fromFile || Decompressor::Detect(document) != Decompressor::Format::None)
        return store.LoadJSONText(document, stripTags, "fuzz.json");
    // A file in memory: no disk, nothing left behind.
    const int fd = memfd_create("fuzz.json", MFD_CLOEXEC);
    if (fd < 0)
        return store.LoadJSONText(document, stripTags, "fuzz.json");
    bool written = true;
    for (size_t done = 0; written && done < document.size();) {
        const ssize_t n = write(fd, document.data() + done, document.size() - done);
        written = n > 0;
        done += written ? size_t(n) : 0;
    }
    const bool loaded = written ? store.LoadJSONFile("/proc/self/fd/" + std::to_string(fd), stripTags)
                                : store.LoadJSONText(document, stripTags, "fuzz.json");
    close(fd);
    return loaded;
}

// The speed tricks bits 2 to 7 of `bits` pick, with thresholds that make
// them take effect on inputs of a few bytes.
EngineOptions EagerOptions(uint8_t bits, size_t size)
{
    EngineOptions options;
    options.records = bits & 4;
    options.parts = bits & 8;
    options.parseAhead = bits & 16;
    options.onePass = bits & 32;
    options.stream = !(bits & 64);
    options.keyed = bits & 128;
    options.reorderParts = (size / 3) % 2;  // the bits are all taken: by the size, beside the threads
    options.ownDigits = (size / 6) % 2;
    options.recordRuns = (size / 12) % 2;
    options.cutInput = 0;
    options.partInput = 1 + size % 64;
    options.onePassInput = 0;
    options.largeValue = size / 2;
    options.parseAheadInput = 0;
    const unsigned threads[] = {2, 8, 16};
    options.threads = threads[size % 3];
    return options;
}

Outcome Convert(CSVStore& store, std::string_view document, bool stripTags, bool simpleHeaders, bool fromFile)
{
    Outcome outcome;
    outcome.loaded = Load(store, document, stripTags, fromFile);
    outcome.hasData = store.m_hasData;
    if (!outcome.loaded) {
        if (store.m_hasData || store.RowCount() || !store.Headers().empty())
            outcome.failure = "a failed load left data in the store";
        return outcome;
    }
    if (!outcome.hasData)
        return outcome;
    if (simpleHeaders)
        store.SimplifyHeaders();
    outcome.csv = store.CSVText();
    outcome.failure = CheckCsv(outcome.csv, store);
    return outcome;
}

// The parts of the zip file `bytes`, by name; empty when it is no zip file.
// A pointer the document may hold: "/" and its first member name when that
// is written without escapes, else its first element.
std::string PointerInto(std::string_view document)
{
    const size_t open = document.find('"');
    const size_t close = open == std::string_view::npos ? open : document.find('"', open + 1);
    if (close != std::string_view::npos) {
        const std::string_view name = document.substr(open + 1, close - open - 1);
        const size_t after = document.find_first_not_of(" \t\r\n", close + 1);
        if (name.find('\\') == std::string_view::npos && after != std::string_view::npos && document[after] == ':') {
            std::string pointer = "/";
            for (const char c : name)
                pointer += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
            return pointer;
        }
    }
    return "/0";
}

// The value at that pointer converted by the reference and, from a file,
// with the speed tricks `bits` picks: the same table, or the same failure.
std::string CheckRoot(std::string_view document, uint8_t bits, bool stripTags, bool simpleHeaders)
{
    const std::optional<JsonPointer> pointer = JsonPointer::Parse(PointerInto(document));
    if (!pointer)
        return {};
    CSVStore reference;
    reference.SetOptions(EngineOptions::Reference());
    reference.SetRoot(*pointer);
    const Outcome first = Convert(reference, document, stripTags, simpleHeaders, false);
    if (!first.failure.empty())
        return "at " + pointer->Text() + ": " + first.failure;
    CSVStore eager;
    eager.SetOptions(EagerOptions(bits, document.size()));
    eager.SetRoot(*pointer);
    const Outcome again = Convert(eager, document, stripTags, simpleHeaders, true);
    if (!again.failure.empty())
        return "at " + pointer->Text() + " with the speed tricks: " + again.failure;
    if (again.loaded != first.loaded || again.hasData != first.hasData || again.csv != first.csv)
        return "the value at " + pointer->Text() + " gave another result with the speed tricks";
    return {};
}

std::map<std::string, std::string> Unzip(const std::string& bytes)
{
    std::map<std::string, std::string> parts;
    const int fd = memfd_create("fuzz.xlsx", MFD_CLOEXEC);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        if (fd >= 0)
            close(fd);
        return parts;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    unzFile zip = unzOpen64(path.c_str());
    for (int at = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        std::string& part = parts[name];
        part.resize(info.uncompressed_size);
        const int read = part.empty() ? 0 : unzReadCurrentFile(zip, part.data(), unsigned(part.size()));
        if (read != int(part.size()) || unzCloseCurrentFile(zip) != UNZ_OK)
            part = "(unreadable)";
    }
    if (zip)
        unzClose(zip);
    close(fd);
    return parts;
}

// The cells of a sheet's rows: reference, style and type, then the value
// (numbers by their value, anything else by its XML text).
std::vector<std::string> SheetCells(std::string_view rows)
{
    std::vector<std::string> cells;
    constexpr std::string_view kCell = "<c r=\"";
    for (size_t at = rows.find(kCell); at != std::string_view::npos; at = rows.find(kCell, at + 1)) {
        const size_t open = rows.find('>', at);
        const size_t close = rows.find("</c>", at);
        if (open == std::string_view::npos || close == std::string_view::npos)
            return {"(cut short)"};
        std::string cell(rows.substr(at, open - at));
        std::string_view value = rows.substr(open + 1, close - open - 1);
        if (cell.find(" t=") == std::string::npos && value.starts_with("<v>") && value.ends_with("</v>")) {
            const std::string number(value.substr(3, value.size() - 7));
            char exact[40];
            std::snprintf(exact, sizeof exact, "%.17g", std::strtod(number.c_str(), nullptr));
            cell += " = ";
            cell += exact;
        } else {
            cell += " = " + std::string(value);
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

// What differs between the workbooks `fast` and `reference` of one table:
// their parts outside the sheets' rows and the time (the digits) of
// docProps/core.xml, byte for byte; the rows cell by cell.
std::string CompareWorkbooks(const std::string& fast, const std::string& reference)
{
    auto ours = Unzip(fast);
    auto theirs = Unzip(reference);
    if (ours.empty() || theirs.empty())
        return "a workbook that is no zip file";
    if (ours.size() != theirs.size())
        return "workbooks of different parts";
    for (auto& [name, part] : ours) {
        auto found = theirs.find(name);
        if (found == theirs.end())
            return "a part only the fast writer wrote: " + name;
        std::string& other = found->second;
        if (name == "docProps/core.xml") {
            std::erase_if(part, [](char c) { return c >= '0' && c <= '9'; });
            std::erase_if(other, [](char c) { return c >= '0' && c <= '9'; });
        }
        if (name.starts_with("xl/worksheets/")) {
            const size_t start = std::min(part.find("<sheetData>"), part.size());
            const size_t otherStart = std::min(other.find("<sheetData>"), other.size());
            const size_t end = std::min(part.find("</sheetData>"), part.size());
            const size_t otherEnd = std::min(other.find("</sheetData>"), other.size());
            if (part.substr(0, start) != other.substr(0, otherStart) || part.substr(end) != other.substr(otherEnd))
                return "the head or tail of " + name + " differs";
            if (SheetCells(std::string_view(part).substr(start, end - start)) !=
                SheetCells(std::string_view(other).substr(otherStart, otherEnd - otherStart)))
                return "the cells of " + name + " differ";
            continue;
        }
        if (part != other)
            return name + " differs";
    }
    return {};
}

// The table now in `store` as a workbook, by the fast writer or the
// reference one; empty when it was not written.
std::string Workbook(CSVStore& store, bool fast)
{
    EngineOptions options = store.Options();
    options.fastWorkbook = fast;
    store.SetOptions(options);
    store.SetForm(OutputForm::Workbook);
    StringSink sink;
    const bool written = store.WriteOutput(sink, "fuzz.xlsx");
    store.SetForm(OutputForm::Csv);
    return written ? sink.text : std::string();
}

// Both writers write the same workbook of the table in `store`.
std::string CheckWorkbooks(CSVStore& store)
{
    const std::string reference = Workbook(store, false);
    const std::string fast = Workbook(store, true);
    if (reference.empty() != fast.empty())
        return "one workbook writer wrote the table, the other did not";
    if (reference.empty())
        return {};
    const std::string difference = CompareWorkbooks(fast, reference);
    return difference.empty() ? std::string() : "workbooks: " + difference;
}

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        size_t length;
        uint32_t code;
        uint32_t lowest;
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, lowest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, lowest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, lowest = 0x10000;
        } else {
            return false;
        }
        if (size_t(end - p) < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

std::string CheckConversion(std::string_view input, CSVStore& store)
{
    if (input.empty())
        return {};
    const bool stripTags = input[0] & 1;
    const bool simpleHeaders = input[0] & 2;
    // The document in a buffer of its exact size, as the fuzzer hands it
    // over: a read one byte past the end must reach the sanitizer, not a
    // string's terminating zero.
    const size_t size = input.size() - 1;
    const std::unique_ptr<char[]> buffer(new char[size]);
    std::memcpy(buffer.get(), input.data() + 1, size);
    const std::string_view document(buffer.get(), size);

    wxLogNull quiet;
    // The reference: every speed trick off.
    store.SetOptions(EngineOptions::Reference());
    const Outcome first = Convert(store, document, stripTags, simpleHeaders, false);
    if (!first.failure.empty())
        return first.failure;
    // Its workbook, written by the fast writer and by the reference one.
    if (first.hasData) {
        const std::string workbooks = CheckWorkbooks(store);
        if (!workbooks.empty())
            return workbooks;
    }

    // Once more, from a file, with the speed tricks the first byte picks
    // (over a corpus, every set of them), so eager that a sequence is cut
    // into parts of a few bytes read on 2, 8 or 16 threads and a top-level
    // object is read in one pass where it can be: nothing of the earlier
    // load may survive into this one, and the table must be the reference's.
    store.SetOptions(EagerOptions(uint8_t(input[0]), size));
    const Outcome again = Convert(store, document, stripTags, simpleHeaders, true);
    store.SetOptions(EngineOptions());
    if (!again.failure.empty())
        return "second load: " + again.failure;
    if (again.loaded != first.loaded || again.hasData != first.hasData || again.csv != first.csv)
        return "a second load into the same store gave another result";

    // And into a store whose lines leave memory after a few bytes, so that
    // the lines are written, widened and joined across its temporary file.
    CSVStore spilling(16 + size * 37 % 600);
    spilling.SetOptions(EagerOptions(uint8_t(input[0]), size));
    const Outcome spilled = Convert(spilling, document, stripTags, simpleHeaders, true);
    if (!spilled.failure.empty())
        return "lines leaving memory: " + spilled.failure;
    if (spilled.loaded != first.loaded || spilled.hasData != first.hasData || spilled.csv != first.csv)
        return "with the lines leaving memory after a few bytes, another result";
    return CheckRoot(document, uint8_t(input[0]), stripTags, simpleHeaders);
}

std::string CheckLargeDocument(std::string_view input)
{
    if (input.empty())
        return {};
    const bool stripTags = input[0] & 1;
    const bool simpleHeaders = input[0] & 2;
    std::string document(input.substr(1));

    wxLogNull quiet;
    CSVStore store;
    const Outcome small = Convert(store, document, stripTags, simpleHeaders, false);
    document.append(kLargeDocument, ' ');
    const Outcome large = Convert(store, document, stripTags, simpleHeaders, false);
    if (!large.failure.empty())
        return "large document: " + large.failure;
    if (large.loaded != small.loaded || large.hasData != small.hasData || large.csv != small.csv)
        return "the document gave another result when followed by blanks that make it large";
    return {};
}
