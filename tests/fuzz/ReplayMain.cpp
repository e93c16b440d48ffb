// Replays every saved fuzz input (the seed corpus and the regressions, the
// folders given on the command line) through the same conversion check the
// fuzz target runs, and once more as a large document. Fails when any file breaks a property or when a folder
// is missing, so a lost corpus cannot pass silently.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/init.h>

#include "CSVStore.h"
#include "ConversionCheck.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    wxInitializer library;
    if (!library.IsOk() || argc < 2) {
        std::fputs("usage: fuzz_replay FOLDER...\n", stderr);
        return 2;
    }
    int files = 0;
    int failures = 0;
    for (int a = 1; a < argc; ++a) {
        std::error_code error;
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(argv[a], error))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                paths.push_back(entry.path());
        if (error) {
            std::fprintf(stderr, "cannot read %s: %s\n", argv[a], error.message().c_str());
            return 2;
        }
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            ++files;
            CSVStore store;
            std::string failure = CheckConversion(input, store);
            if (failure.empty())
                failure = CheckLargeDocument(input);
            if (!failure.empty()) {
                ++failures;
                std::fprintf(stderr, "FAILED %s: %s\n", path.c_str(), failure.c_str());
            }
        }
    }
    std::printf("%d files replayed, %d failed\n", files, failures);
    return failures ? 1 : 0;
}
