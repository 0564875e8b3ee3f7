// The engine's own cost: the full walk of 3.14159 with a pump that does
// nothing (the floor that the window's pump is measured against), the parser
// on the longest text it reads, the fast exact search on 3.14159, and the walk,
// the fast search and PARI/GP (when `gp` is installed) side by side on the
// same 10,000 targets.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/fast_search.h"
#include "engine/lines.h"
#include "engine/search.h"
#include "engine/target.h"
#include "seeded_texts.h"

namespace {

constexpr int kDenominators = 99999;

class CountingSink : public rationary::LineSink {
public:
    void Add(std::string_view line) override
    {
        last = line;
        ++count;
    }
    void Clear() override { count = 0; }
    std::string last;
    int count = 0;
};

void BM_FullWalkPi(benchmark::State& state)
{
    rationary::ParseTargetText("3.14159");
    CountingSink fractions, ratios, values;
    const rationary::PumpEvents pump = [] {};
    for (auto _ : state) {
        rationary::SearchFractions(fractions, ratios, values, pump);
        benchmark::DoNotOptimize(fractions.count);
    }
    if (fractions.count != 5) state.SkipWithError("the walk did not list five fractions");
    state.SetItemsProcessed(state.iterations() * kDenominators);
    state.counters["ns_per_denominator"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDenominators * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullWalkPi)->Unit(benchmark::kMillisecond);

void BM_Parse999(benchmark::State& state)
{
    std::string text = "3." + std::string(997, '1');
    for (auto _ : state) {
        rationary::ParseTargetText(text);
        benchmark::DoNotOptimize(rationary::TargetValue);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_Parse999);

// The hits alone: p, q, c and r of the five fractions.
void BM_FastPiHits(benchmark::State& state)
{
    rationary::ParseTargetText("3.14159");
    std::array<rationary::Hit, 8> hits{};
    std::size_t count = 0;
    const rationary::HitHandler collect = [&](const rationary::Hit& hit) { hits[count++ % hits.size()] = hit; };
    for (auto _ : state) {
        count = 0;
        rationary::FindHits(collect);
        benchmark::DoNotOptimize(hits);
    }
    if (count != 5) state.SkipWithError("the fast search did not find five fractions");
}
BENCHMARK(BM_FastPiHits);

// The hits with their three texts, as the lists show them.
void BM_FastPiLines(benchmark::State& state)
{
    rationary::ParseTargetText("3.14159");
    CountingSink fractions, ratios, values;
    for (auto _ : state) {
        rationary::FindFractions(fractions, ratios, values);
        benchmark::DoNotOptimize(values.last);
    }
    if (values.count != 5 || values.last != "3.14158999958744 (4 zc)")
        state.SkipWithError("the fast search did not list the five lines");
}
BENCHMARK(BM_FastPiLines);

// 10,000 seeded targets as typed: 0 to 999 with 1 to 15 decimals.
const std::vector<std::string>& Targets()
{
    static const std::vector<std::string> targets = bench::SeededTexts(20261216, 10000, 1000, 15);
    return targets;
}

long FastHits10k()
{
    long hits = 0;
    const rationary::HitHandler count = [&hits](const rationary::Hit&) { ++hits; };
    for (const auto& text : Targets()) {
        rationary::ParseTargetText(text);
        rationary::FindHits(count);
    }
    return hits;
}

long WalkHits10k()
{
    long hits = 0;
    CountingSink fractions, ratios, values;
    const rationary::PumpEvents pump = [] {};
    for (const auto& text : Targets()) {
        rationary::ParseTargetText(text);
        rationary::SearchFractions(fractions, ratios, values, pump);
        hits += fractions.count;
    }
    return hits;
}

void BM_Fast10k(benchmark::State& state)
{
    long hits = 0;
    for (auto _ : state) hits = FastHits10k();
    state.SetItemsProcessed(state.iterations() * static_cast<long>(Targets().size()));
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_Fast10k)->Unit(benchmark::kMillisecond);

// The same targets as exact rationals N / 10^k through PARI/GP: contfrac, then
// contfracpnqn, then the bound test on each convergent with q < 100000. Timed
// inside gp, so that its start-up is not counted. Returns the seconds, or a
// negative number when gp is missing or fails.
double PariGp10k(long& hits)
{
    if (std::system("command -v gp >/dev/null 2>&1") != 0) return -1;
    const std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/rationary-bench-" +
                            std::to_string(getpid());
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return -1;
    {
        std::ofstream targets(dir + "/targets.gp");
        for (const auto& text : Targets()) {
            const std::size_t point = text.find('.');
            const std::string digits = text.substr(0, point) + text.substr(point + 1);
            targets << digits << "/10^" << (text.size() - point - 1) << '\n';
        }
        std::ofstream script(dir + "/run.gp");
        script << "H = 4472135954999579/10^16;\n"
                  "L = readvec(\""
               << dir
               << "/targets.gp\");\n"
                  "t0 = getabstime(); n = 0;\n"
                  "for(i = 1, #L, x = L[i]; v = contfrac(x); M = contfracpnqn(v, #v - 1);"
                  " for(j = 1, #v, q = M[2, j]; if(q >= 100000, break); p = M[1, j];"
                  " if(abs(x - p/q) < H/q^2, n++)));\n"
                  "print(getabstime() - t0, \" \", n);\n"
                  "quit;\n";
    }
    const std::string out = dir + "/out.txt";
    const int status =
        std::system(("gp -q -f --default parisize=64000000 '" + dir + "/run.gp' > '" + out + "' 2>&1").c_str());
    long milliseconds = -1;
    hits = -1;
    if (FILE* file = std::fopen(out.c_str(), "r")) {
        if (std::fscanf(file, "%ld %ld", &milliseconds, &hits) != 2) milliseconds = -1;
        std::fclose(file);
    }
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
    }
    return status == 0 && milliseconds >= 0 ? static_cast<double>(milliseconds) / 1000 : -1;
}

template <class F>
double Seconds(F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of all three on the same 10,000 targets, with the ratios.
void BM_SideBySide10k(benchmark::State& state)
{
    for (auto _ : state) {
        long walkHits = 0, fastHits = 0, gpHits = -1;
        const double walk = Seconds([&] { walkHits = WalkHits10k(); });
        double fast = 1e300;
        for (int i = 0; i < 20; ++i) fast = std::min(fast, Seconds([&] { fastHits = FastHits10k(); }));
        const double gp = PariGp10k(gpHits);
        state.counters["walk_ms"] = walk * 1e3;
        state.counters["fast_ms"] = fast * 1e3;
        state.counters["walk_per_fast"] = walk / fast;
        state.counters["hits_walk"] = static_cast<double>(walkHits);
        state.counters["hits_fast"] = static_cast<double>(fastHits);
        if (walkHits != fastHits) state.SkipWithError("the walk and the fast search found different numbers of hits");
        if (gp >= 0) {
            state.counters["gp_ms"] = gp * 1e3;
            state.counters["gp_per_fast"] = gp / fast;
            state.counters["hits_gp"] = static_cast<double>(gpHits);
        } else {
            state.SetLabel("gp (Debian package pari-gp) is not installed or failed: PARI/GP not compared");
        }
    }
}
BENCHMARK(BM_SideBySide10k)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
