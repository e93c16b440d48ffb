// tabulox-gen: writes one benchmark input.
//   tabulox-gen [--seed N] SHAPE SIZE OUTPUT
// SHAPE is records, orders, jsonl, geo or wrapped; SIZE is a byte count with
// an optional K, M or G suffix (powers of 1000). Prints what it wrote as
// "elements=N rows=M bytes=B"; rows is the number of data rows the
// converter should give for the file.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

int Usage()
{
    std::fprintf(stderr, "usage: tabulox-gen [--seed N] records|orders|jsonl|geo|wrapped SIZE OUTPUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    uint64_t seed = 42;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--seed") == 0) {
        seed = std::strtoull(argv[arg + 1], nullptr, 10);
        arg += 2;
    }
    if (argc - arg != 3)
        return Usage();

    DataGen::Shape shape;
    uint64_t target = 0;
    if (!DataGen::ParseShape(argv[arg], shape) || !ParseSize(argv[arg + 1], target))
        return Usage();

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
        counts = DataGen(seed).Write(shape, target, out);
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
