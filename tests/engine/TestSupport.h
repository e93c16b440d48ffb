// Helpers for the engine tests: converting text in memory and capturing
// what was logged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "JsonLoader.h"

#include "LogCapture.h"
#include "TempFolder.h"

struct Conversion {
    bool loaded = false;
    bool hasData = false;
    std::string csv;                 // without the byte-order mark
    std::vector<std::string> log;
};

// Loads `json`, optionally simplifies the headers, and writes the CSV.
Conversion Convert(const std::string& json, bool simpleHeaders = false, bool stripTags = false);
// The same, loading the file at `path`.
Conversion ConvertFile(const std::string& path, bool simpleHeaders = false, bool stripTags = false);

// Sequences longer than `cutInput` are cut into parts of about `partInput`
// bytes while the object lives.
struct PartSizes {
    PartSizes(size_t cutInput, size_t partInput)
        : savedCut(JsonLoader::s_cutInput), savedPart(JsonLoader::s_partInput)
    {
        JsonLoader::s_cutInput = cutInput;
        JsonLoader::s_partInput = partInput;
    }
    ~PartSizes()
    {
        JsonLoader::s_cutInput = savedCut;
        JsonLoader::s_partInput = savedPart;
    }
    size_t savedCut;
    size_t savedPart;
};
