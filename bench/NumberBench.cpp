// Micro-benchmark of the text form of numbers (NumberText::Write) on the
// forms doubles come in from exporters, made in full and from their own
// digits (the ownDigits switch). Per number: the time here, the
// instructions under callgrind (see docs/performance.md).
//   tabulox-numberbench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "NumberText.h"
#include "Random.h"

namespace {

enum class Form { Shortest, Printed17, ShortDecimal17 };

// 4096 numbers of the sizes sensor data holds (-200 to 2000), as a program
// prints them: the shortest digits that read back (JavaScript, Python),
// all 17 ("%.17g"), or all 17 of a decimal of 6 places (a coordinate
// computed and printed in full, as canada.json has them).
const std::vector<std::string>& Texts(Form form)
{
    static std::vector<std::string> texts[3];
    std::vector<std::string>& list = texts[int(form)];
    if (!list.empty())
        return list;
    Random random(28);
    for (int i = 0; i < 4096; ++i) {
        double value = -200 + 2200 * random.Unit() * random.Unit();
        if (form == Form::ShortDecimal17)
            value = std::round(value * 1e6) / 1e6;
        char text[40];
        const auto written = form == Form::Shortest
            ? std::to_chars(text, text + sizeof text, value)
            : std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
        list.emplace_back(text, written.ptr);
    }
    return list;
}

void BM_NumberText(benchmark::State& state, Form form, bool ownDigits)
{
    const std::vector<std::string>& texts = Texts(form);
    char out[64];
    uint64_t own = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            char* end = NumberText::Write(out, text, false, ownDigits ? &own : nullptr);
            bytes += size_t(end - out);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * texts.size()));
    state.counters["own"] = benchmark::Counter(double(own) / double(state.iterations() * texts.size()));
    benchmark::DoNotOptimize(bytes);
}

}  // namespace

BENCHMARK_CAPTURE(BM_NumberText, shortest_plain, Form::Shortest, false);
BENCHMARK_CAPTURE(BM_NumberText, shortest_own, Form::Shortest, true);
BENCHMARK_CAPTURE(BM_NumberText, printed17_plain, Form::Printed17, false);
BENCHMARK_CAPTURE(BM_NumberText, printed17_own, Form::Printed17, true);
BENCHMARK_CAPTURE(BM_NumberText, shortdecimal17_plain, Form::ShortDecimal17, false);
BENCHMARK_CAPTURE(BM_NumberText, shortdecimal17_own, Form::ShortDecimal17, true);

BENCHMARK_MAIN();
