// Micro-benchmarks of the engine on in-memory buffers: reading and
// flattening (LoadJSONText), writing (WriteCSV into a counting sink, and
// CSVText), and both in a row. Inputs come from the same generator as the
// end-to-end files; TABULOX_BENCH_BYTES sets their size (default 8M).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include <wx/init.h>

#include "ByteSink.h"
#include "CSVStore.h"
#include "DataGen.h"
#include "JsonOut.h"

namespace {

using Shape = DataGen::Shape;

// Counts what the writer produces and throws it away, so the numbers show
// the writer and not a destination.
class CountingSink : public ByteSink {
public:
    bool Write(const char*, size_t size) override
    {
        bytes += size;
        return true;
    }
    uint64_t bytes = 0;
};

uint64_t InputBytes()
{
    const char* text = std::getenv("TABULOX_BENCH_BYTES");
    if (!text)
        return 8'000'000;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (*end == 'M' || *end == 'm')
        value *= 1e6;
    else if (*end == 'K' || *end == 'k')
        value *= 1e3;
    return value > 0 ? static_cast<uint64_t>(value) : 8'000'000;
}

const std::string& Input(Shape shape)
{
    static std::map<Shape, std::string> inputs;
    auto found = inputs.find(shape);
    if (found != inputs.end())
        return found->second;
    JsonOut out;
    DataGen(42).Write(shape, InputBytes(), out);
    return inputs[shape] = std::move(out.Buffer());
}

// Loads into `store`; false (and the benchmark marked failed) when the
// engine refuses the input.
bool Load(benchmark::State& state, CSVStore& store, const std::string& text)
{
    if (store.LoadJSONText(text, false) && store.m_hasData)
        return true;
    state.SkipWithError("the engine did not load the input");
    return false;
}

void BM_Load(benchmark::State& state, Shape shape)
{
    const std::string& text = Input(shape);
    CSVStore store;
    for (auto _ : state) {
        if (!Load(state, store, text))
            break;
        benchmark::DoNotOptimize(store.RowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["rows"] = static_cast<double>(store.RowCount());
}

void BM_WriteCSV(benchmark::State& state, Shape shape)
{
    CSVStore store;
    if (!Load(state, store, Input(shape)))
        return;
    store.SimplifyHeaders();
    uint64_t written = 0, last = 0;
    for (auto _ : state) {
        CountingSink sink;
        if (!store.WriteCSV(sink)) {
            state.SkipWithError("WriteCSV failed");
            break;
        }
        written += sink.bytes;
        last = sink.bytes;
    }
    // Bytes of CSV produced per second; csv_MB shows that every pass wrote
    // the whole table.
    state.SetBytesProcessed(static_cast<int64_t>(written));
    state.counters["csv_MB"] = static_cast<double>(last) / 1e6;
}

void BM_CSVText(benchmark::State& state, Shape shape)
{
    CSVStore store;
    if (!Load(state, store, Input(shape)))
        return;
    uint64_t written = 0;
    for (auto _ : state) {
        std::string text = store.CSVText();
        written += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(written));
}

// Load, simple headers and write: the console program's work without files.
void BM_Convert(benchmark::State& state, Shape shape)
{
    const std::string& text = Input(shape);
    CSVStore store;
    for (auto _ : state) {
        if (!Load(state, store, text))
            break;
        store.SimplifyHeaders();
        CountingSink sink;
        store.WriteCSV(sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
    // Bytes of JSON input per second, comparable with the end-to-end MB/s.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

#define TABULOX_SHAPES(bm)                                                     \
    BENCHMARK_CAPTURE(bm, records, Shape::Records)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(bm, orders, Shape::Orders)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(bm, jsonl, Shape::JsonLines)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(bm, geo, Shape::Geo)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(bm, wrapped, Shape::Wrapped)->Unit(benchmark::kMillisecond)

// The inputs of the suite's other generated shapes, read and converted.
#define TABULOX_MORE_SHAPES(bm)                                                   \
    BENCHMARK_CAPTURE(bm, numeric, Shape::Numeric)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(bm, geojson, Shape::GeoJson)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(bm, wide, Shape::Wide)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(bm, sparse, Shape::Sparse)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(bm, logs, Shape::Logs)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(bm, api, Shape::Api)->Unit(benchmark::kMillisecond)

TABULOX_SHAPES(BM_Load);
TABULOX_SHAPES(BM_WriteCSV);
TABULOX_SHAPES(BM_Convert);
TABULOX_MORE_SHAPES(BM_Load);
TABULOX_MORE_SHAPES(BM_Convert);
BENCHMARK_CAPTURE(BM_CSVText, records, Shape::Records)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CSVText, orders, Shape::Orders)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
