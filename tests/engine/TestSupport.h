// Helpers for the engine tests: converting text in memory and capturing
// what was logged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "EngineCounters.h"
#include "EngineOptions.h"
#include "LogCapture.h"
#include "TempFolder.h"

class CSVStore;

// Under the sanitizers a load is about ten times slower: the largest tests
// do this share of their work there (all of it in the normal build).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSanitizedShare = 4;
#else
constexpr int kSanitizedShare = 1;
#endif

struct Conversion {
    bool loaded = false;
    bool hasData = false;
    std::string csv;                 // without the byte-order mark
    std::vector<std::string> log;
    EngineCounters counters;         // of the load
};

// `count` copies of `element` between `open` and `close`, `sep` between
// them: a JSON array by default.
std::string Repeat(int count, const std::string& element, const char* open = "[", const char* sep = ",",
                   const char* close = "]");

// Loads `json`, optionally simplifies the headers, and writes the CSV.
Conversion Convert(const std::string& json, bool simpleHeaders = false, bool stripTags = false,
                   const EngineOptions& options = EngineOptions());
// The same with the store set up by `set` first (a root, a choice of
// columns).
Conversion ConvertSet(const std::string& json, const std::function<void(CSVStore&)>& set,
                      bool simpleHeaders = false, const EngineOptions& options = EngineOptions());
// The same, loading the file at `path`.
Conversion ConvertFile(const std::string& path, bool simpleHeaders = false, bool stripTags = false,
                       const EngineOptions& options = EngineOptions());
