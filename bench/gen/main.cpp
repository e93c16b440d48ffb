// tabulox-gen: writes one benchmark input.
//   tabulox-gen [--seed N] [--source FILE] [--copy-rows N] SHAPE SIZE OUTPUT
// SHAPE is records, orders, jsonl, geo, wrapped, numeric, geojson, wide,
// sparse, logs, api, telemetry, arraylines, tracks or lines; SIZE is a byte count with an optional K, M or G
// suffix (powers of 1000). "lines" repeats the JSON document FILE, compacted
// onto one line, as JSON Lines; --copy-rows tells the rows one copy gives.
// Prints what it wrote as "elements=N rows=M bytes=B"; rows is the number of
// data rows the converter should give for the file (for "lines", copies
// times --copy-rows, 0 without it).
//   tabulox-gen spaced FILE OUTPUT
// writes FILE with a space after every comma and colon outside strings, as
// Python's json.dumps writes by default.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "DataGen.h"
#include "JsonOut.h"

namespace {

bool ParseSize(const char* text, uint64_t& bytes)
{
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || value <= 0)
        return false;
    std::string suffix(end);
    if (!suffix.empty() && (suffix.back() == 'B' || suffix.back() == 'b'))
        suffix.pop_back();
    double scale = 1;
    if (suffix == "K" || suffix == "k")
        scale = 1e3;
    else if (suffix == "M" || suffix == "m")
        scale = 1e6;
    else if (suffix == "G" || suffix == "g")
        scale = 1e9;
    else if (!suffix.empty())
        return false;
    bytes = static_cast<uint64_t>(value * scale);
    return true;
}

bool ReadFile(const char* path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return file.good() || file.eof();
}

int Usage()
{
    std::fprintf(stderr, "usage: tabulox-gen [--seed N] [--source FILE] [--copy-rows N]\n"
                         "       records|orders|jsonl|geo|wrapped|numeric|geojson|wide|sparse|logs|api|"
                         "telemetry|arraylines|tracks|lines"
                         " SIZE OUTPUT\n"
                         "       tabulox-gen spaced FILE OUTPUT\n");
    return 2;
}

// FILE with a space after every comma and colon outside strings.
int Spaced(const char* source, const char* output)
{
    std::string text;
    if (!ReadFile(source, text)) {
        std::fprintf(stderr, "tabulox-gen: cannot read %s\n", source);
        return 1;
    }
    const std::string spaced = DataGen::Spaced(text);
    std::ofstream file(output, std::ios::binary);
    file.write(spaced.data(), std::streamsize(spaced.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "tabulox-gen: writing %s failed\n", output);
        return 1;
    }
    std::printf("bytes=%zu\n", spaced.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    uint64_t seed = 42, copyRows = 0;
    const char* source = nullptr;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        if (std::strcmp(argv[arg], "--seed") == 0)
            seed = std::strtoull(argv[arg + 1], nullptr, 10);
        else if (std::strcmp(argv[arg], "--source") == 0)
            source = argv[arg + 1];
        else if (std::strcmp(argv[arg], "--copy-rows") == 0)
            copyRows = std::strtoull(argv[arg + 1], nullptr, 10);
        else
            return Usage();
    }
    if (argc - arg != 3)
        return Usage();
    if (std::strcmp(argv[arg], "spaced") == 0)
        return Spaced(argv[arg + 1], argv[arg + 2]);

    DataGen::Shape shape;
    uint64_t target = 0;
    if (!DataGen::ParseShape(argv[arg], shape) || !ParseSize(argv[arg + 1], target))
        return Usage();
    if ((shape == DataGen::Shape::Lines) != (source != nullptr)) {
        std::fprintf(stderr, "tabulox-gen: --source goes with the shape lines, and lines needs it\n");
        return 2;
    }
    DataGen gen(seed);
    if (source) {
        std::string text;
        if (!ReadFile(source, text) || text.empty()) {
            std::fprintf(stderr, "tabulox-gen: cannot read %s\n", source);
            return 1;
        }
        gen.SetDocument(text, copyRows);
    }

    FILE* file = std::fopen(argv[arg + 2], "wb");
    if (!file) {
        std::perror(argv[arg + 2]);
        return 1;
    }
    DataGen::Counts counts;
    uint64_t bytes = 0;
    bool ok = true;
    {
        JsonOut out(file);
        counts = gen.Write(shape, target, out);
        ok = out.Flush();
        bytes = out.Size();
    }
    if (std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "tabulox-gen: writing %s failed\n", argv[arg + 2]);
        return 1;
    }
    std::printf("elements=%" PRIu64 " rows=%" PRIu64 " bytes=%" PRIu64 "\n", counts.elements,
                counts.rows, bytes);
    return 0;
}
