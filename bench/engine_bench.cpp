// The engine's own cost: the full walk of 3.14159 with a pump that does
// nothing (the floor that the window's pump is measured against), and the
// parser on the longest text it reads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/search.h"
#include "engine/target.h"

namespace {

constexpr int kDenominators = 99999;

class CountingSink : public rationary::LineSink {
public:
    void Add(const std::string& line) override { last = line; ++count; }
    void Clear() override { count = 0; }
    std::string last;
    int count = 0;
};

void BM_FullWalkPi(benchmark::State& state) {
    rationary::ParseTargetText("3.14159");
    CountingSink fractions, ratios, values;
    const rationary::PumpEvents pump = [] {};
    for (auto _ : state) {
        rationary::SearchFractions(fractions, ratios, values, pump);
        benchmark::DoNotOptimize(fractions.count);
    }
    if (fractions.count != 5) state.SkipWithError("the walk did not list five fractions");
    state.SetItemsProcessed(state.iterations() * kDenominators);
    state.counters["ns_per_denominator"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kDenominators * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullWalkPi)->Unit(benchmark::kMillisecond);

void BM_Parse999(benchmark::State& state) {
    std::string text = "3." + std::string(997, '1');
    for (auto _ : state) {
        rationary::ParseTargetText(text);
        benchmark::DoNotOptimize(rationary::TargetValue);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_Parse999);

}  // namespace
