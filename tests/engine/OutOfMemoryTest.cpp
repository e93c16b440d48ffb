// Running out of memory while converting: one allocation made to fail, at
// each point in turn, on this thread or on the engine's second threads.
// Every failure must end as an error like any other: the message, false,
// nothing left behind, the old output intact, and the store fit for the
// next file.
//
// The test program replaces the global operator new; the engine's own code
// is the one the programs use.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CSVStore.h"
#include "TestSupport.h"

namespace {

// The allocation to fail: the how-manieth from arming, counted over the
// threads it applies to; -1 when none.
std::atomic<long> g_countdown{-1};
std::atomic<bool> g_failed{false};
std::atomic<bool> g_otherThreadsOnly{false};
std::thread::id g_mainThread;

void* Allocate(size_t size)
{
    const bool counted = !g_otherThreadsOnly.load() || std::this_thread::get_id() != g_mainThread;
    if (counted && g_countdown.load() >= 0 && g_countdown.fetch_sub(1) == 0) {
        g_failed = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size)
{
    return Allocate(size);
}
void* operator new[](size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

struct Armed {
    Armed(long allocation, bool otherThreadsOnly)
    {
        g_failed = false;
        g_otherThreadsOnly = otherThreadsOnly;
        g_countdown = allocation;
    }
    ~Armed() { g_countdown = -1; }
};

// Records with long member names, so reading them allocates on every
// thread that reads. Of one shape, a long array of them is read in parts on
// both threads; of `shapes` shapes in turn, it is parsed by the second
// thread batch by batch.
std::string Document(int count, int shapes)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i)
        json += (i ? ",\n" : "\n") + std::string("{\"a member name longer than a short string ") +
                std::to_string(i % shapes) + "\":" + std::to_string(i) + ",\"text\":\"a \\\"quoted\\\" text\",\"list\":[1,2," +
                std::to_string(i) + "]}";
    return json + "]";
}

bool Contains(const std::vector<wxString>& texts, const wxString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

struct Case {
    const char* name;
    int records;
    int shapes;
    size_t cutInput;  // sequences longer than this are read in parts
    bool otherThreadsOnly;
    // Failures at the least; whether the second thread gets to read
    // parts at all depends on timing.
    int failures;
};

// Test names show the case's name.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Each case a test of its own, so CTest runs them side by side.
class EveryFailedAllocation : public testing::TestWithParam<Case> {};

TEST_P(EveryFailedAllocation, IsReportedAndLeavesNothingBehind)
{
    g_mainThread = std::this_thread::get_id();
    const Case& c = GetParam();
    EngineOptions options;
    options.cutInput = c.cutInput;
    options.partInput = 700;
    const bool ahead = c.cutInput == SIZE_MAX;
    if (ahead)
        options.parseAheadInput = 0;
    TempFolder folder;
    const wxString input = folder.File("in.json");
    const wxString output = folder.File("out.csv");
    // Under the sanitizers a quarter of the sequence parsed ahead: still
    // several batches, parsed ahead whatever its size.
    WriteFile(folder.Path() / "in.json", Document(ahead ? c.records / kSanitizedShare : c.records, c.shapes));
    CSVStore store;  // one for all conversions, as the desktop's
    store.SetOptions(options);
    ASSERT_TRUE(store.LoadJSONFile(input, false));
    const std::string expected = store.CSVText();
    int failures = 0;
    for (long allocation = 0;; allocation = allocation < 8 ? allocation + 1 : allocation * 5 / 4) {
        WriteFile(folder.Path() / "out.csv", "old");
        LogCapture log;
        bool loaded = false;
        bool saved = false;
        {
            const Armed armed(allocation, c.otherThreadsOnly);
            loaded = store.LoadJSONFile(input, false);
            saved = loaded && store.SaveCSVFile(output);
        }
        if (!g_failed) {
            EXPECT_TRUE(loaded && saved);
            EXPECT_TRUE(ReadFile(folder.Path() / "out.csv") == expected);
            break;
        }
        ++failures;
        SCOPED_TRACE("allocation " + std::to_string(allocation));
        if (loaded && saved) {  // failed where a failure is not fatal (a thread's buffer kept for later)
            EXPECT_TRUE(ReadFile(folder.Path() / "out.csv") == expected);
        } else {
            EXPECT_TRUE(Contains(log.Texts(wxLOG_Error), "Not enough memory to convert:\n" + input));
            EXPECT_EQ(ReadFile(folder.Path() / "out.csv"), "old");
        }
        EXPECT_EQ(TempFolder::Names(folder.Path()), (std::set<std::string>{"in.json", "out.csv"}));
        // The next conversion in the same store is whole.
        ASSERT_TRUE(store.LoadJSONFile(input, false));
        ASSERT_TRUE(store.CSVText() == expected);
    }
    EXPECT_GE(failures, c.failures);
}

INSTANTIATE_TEST_SUITE_P(OutOfMemory, EveryFailedAllocation,
                         testing::Values(Case{"InParts", 300, 1, 0, false, 20},
                                         Case{"InPartsOnTheSecondThread", 300, 1, 0, true, 0},
                                         Case{"BatchesParsedAhead", 40000, 2, SIZE_MAX, false, 20},
                                         Case{"BatchesParsedAheadOnTheSecondThread", 40000, 2, SIZE_MAX, true, 10}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
