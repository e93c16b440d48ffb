// The load's progress: what it is told, on which thread, and a load stopped
// by its answer, for each way a document is read (element by element,
// parsed ahead on a second thread, cut into parts, JSON Lines, a large
// top-level object in one pass).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CSVStore.h"
#include "EngineOptions.h"
#include "TestSupport.h"

namespace {

struct Shape {
    const char* name;
    std::string (*make)(int count);
};

std::string Record(int i)
{
    return R"({"id":)" + std::to_string(i) + R"(,"name":"n)" + std::to_string(i) + R"(","tags":[1,2]})";
}

std::string Array(int count)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i)
        json += (i ? ",\n" : "") + Record(i);
    return json + "]";
}

std::string Lines(int count)
{
    std::string json;
    for (int i = 0; i < count; ++i)
        json += Record(i) + "\n";
    return json;
}

std::string LargeObject(int count)
{
    return R"({"title":"t","rows":)" + Array(count) + "}";
}

// Plain records: read by their shape; nested ones: parsed ahead in batches.
std::string Nested(int count)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i)
        json += std::string(i ? "," : "") + R"({"a":{"b":[)" + std::to_string(i) + R"(,{"c":"x"}]}})";
    return json + "]";
}

const Shape shapes[] = {{"Array", Array}, {"Lines", Lines}, {"LargeObject", LargeObject}, {"Nested", Nested}};

class Progress : public testing::TestWithParam<Shape> {
protected:
    // Parts and the one pass from a few kilobytes, so small inputs take every road.
    static EngineOptions Eager()
    {
        EngineOptions options;
        options.cutInput = 64 << 10;
        options.partInput = 16 << 10;
        options.onePassInput = 64 << 10;
        return options;
    }
};

TEST_P(Progress, IsToldOnTheLoadingThreadAndNeverChangesTheTable)
{
    const std::string json = GetParam().make(60000);  // several megabytes
    CSVStore plain;
    plain.SetOptions(Eager());
    ASSERT_TRUE(plain.LoadJSONText(json, false));
    const std::string expected = plain.CSVText();

    CSVStore store;
    store.SetOptions(Eager());
    std::vector<std::pair<uint64_t, uint64_t>> told;
    const std::thread::id loading = std::this_thread::get_id();
    bool otherThread = false;
    store.SetProgress([&](uint64_t done, uint64_t total) {
        told.emplace_back(done, total);
        otherThread |= std::this_thread::get_id() != loading;
        return true;
    });
    ASSERT_TRUE(store.LoadJSONText(json, false));
    EXPECT_FALSE(store.Stopped());
    EXPECT_EQ(store.CSVText(), expected);
    EXPECT_FALSE(otherThread);
    ASSERT_GE(told.size(), 3u);
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, json.size());
        EXPECT_LE(told[i].first, json.size());
        if (i && GetParam().make != LargeObject) {
            EXPECT_GE(told[i].first, told[i - 1].first) << "at " << i;
        }
    }
}

TEST_P(Progress, StoppedLoadKeepsTheRowsReadSoFar)
{
    const std::string json = GetParam().make(60000);
    CSVStore plain;
    plain.SetOptions(Eager());
    ASSERT_TRUE(plain.LoadJSONText(json, false));

    CSVStore store;
    store.SetOptions(Eager());
    int calls = 0;
    store.SetProgress([&](uint64_t, uint64_t) { return ++calls < 2; });
    ASSERT_TRUE(store.LoadJSONText(json, false));
    EXPECT_TRUE(store.Stopped());
    EXPECT_EQ(calls, 2) << "not asked again once stopped";
    EXPECT_TRUE(store.m_hasData);
    EXPECT_GT(store.RowCount(), 0u);
    EXPECT_LT(store.RowCount(), plain.RowCount());
    // The rows read are the first rows of the whole table.
    const std::string all = plain.CSVText();
    const std::string some = store.CSVText();
    const size_t header = some.find('\n') + 1;
    EXPECT_EQ(all.compare(all.find('\n') + 1, some.size() - header, some, header, std::string::npos), 0);

    // The same store loads the next document whole once the hook says go on.
    store.SetProgress([](uint64_t, uint64_t) { return true; });
    ASSERT_TRUE(store.LoadJSONText(json, false));
    EXPECT_FALSE(store.Stopped());
    EXPECT_EQ(store.RowCount(), plain.RowCount());
}

INSTANTIATE_TEST_SUITE_P(Shapes, Progress, testing::ValuesIn(shapes),
                         [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

}  // namespace
