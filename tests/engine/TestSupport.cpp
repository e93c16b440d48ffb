/*
 * Runs one engine load per call on a fresh store and gathers the outcome in a Conversion. The
 * three converters differ only in the callback they hand to Load, which sets the options before
 * running it.
 */
#include "TestSupport.h"

#include <functional>

#include "CSVStore.h"

namespace {
Conversion Load(const std::function<bool(CSVStore&)>& load, bool simpleHeaders, const EngineOptions& options)
{
    Conversion c;
    LogCapture capture;
    CSVStore store;
    store.SetOptions(options);
    c.loaded = load(store);
    c.hasData = store.m_hasData;
    // Read before the headers are simplified and the CSV is written, so neither step can alter
    // them.
    c.counters = store.Counters();
    if (c.loaded && c.hasData) {
        if (simpleHeaders)
            store.SimplifyHeaders();
        c.csv = store.CSVText();
        // A missing mark becomes visible text in the result, so a test comparing the CSV fails.
        if (c.csv.rfind("\xEF\xBB\xBF", 0) == 0)
            c.csv.erase(0, 3);
        else
            c.csv = "<no byte-order mark>" + c.csv;
    }
    // Taken last, and after a failed load too.
    c.log = capture.Messages();
    return c;
}
}  // namespace

std::string Repeat(int count, const std::string& element, const char* open, const char* sep, const char* close)
{
    std::string text = open;
    // No separator before the first element: three of "1" give "[1,1,1]", a count of 0 gives "[]".
    for (int i = 0; i < count; ++i)
        text += (i ? sep : "") + element;
    return text + close;
}

Conversion Convert(const std::string& json, bool simpleHeaders, bool stripTags, const EngineOptions& options)
{
    return Load([&](CSVStore& store) { return store.LoadJSONText(json, stripTags, "mem.json"); }, simpleHeaders,
                options);
}

Conversion ConvertSet(const std::string& json, const std::function<void(CSVStore&)>& set, bool simpleHeaders,
                      const EngineOptions& options)
{
    return Load(
        [&](CSVStore& store) {
            set(store);
            return store.LoadJSONText(json, false, "mem.json");
        },
        simpleHeaders, options);
}

Conversion ConvertFile(const std::string& path, bool simpleHeaders, bool stripTags, const EngineOptions& options)
{
    return Load([&](CSVStore& store) { return store.LoadJSONFile(path, stripTags); }, simpleHeaders, options);
}
