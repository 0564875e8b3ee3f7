// The engine's cost on the arithmetic it is built with: the fast search per
// number on 10,000 seeded targets, the window's walk of 3.14159 (all 99,999
// denominators, a pump that does nothing) and the parser on a 999-character
// text. Built twice, on the x87 unit and on the software arithmetic
// (extended_bench_x87, extended_bench_soft); bench/extended_bench.sh runs both
// in one go and prints the figures and their ratios side by side.
//   extended_bench_<kind>   prints "<measure> <nanoseconds>" per line
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/fast_search.h"
#include "engine/search.h"
#include "engine/target.h"
#include "seeded_texts.h"

namespace {

class CountingSink : public rationary::LineSink {
public:
    void Add(std::string_view) override { ++count; }
    void Clear() override { count = 0; }
    int count = 0;
};

// The best of several rounds, in nanoseconds per call of body.
double BestNanoseconds(int rounds, int calls, const std::function<void()>& body)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) body();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / calls);
    }
    return best;
}

std::vector<rationary::Extended> Targets()
{
    // Texts as typed: 1 to 4 integer digits, 1 to 12 decimals.
    std::vector<rationary::Extended> targets;
    for (const auto& text : bench::SeededTexts(2024, 10000, 10000, 12)) targets.push_back(rationary::ParseTarget(text));
    return targets;
}

}  // namespace

int main()
{
    const auto targets = Targets();
    long hits = 0;
    const rationary::HitHandler count = [&](const rationary::Hit&) { ++hits; };
    const double fast = BestNanoseconds(5, 1, [&] {
        for (const auto& x : targets) rationary::FindHits(x, count);
    });
    std::printf("fast_search_per_number %.0f\n", fast / static_cast<double>(targets.size()));

    rationary::ParseTargetText("3.14159");
    CountingSink fractions, ratios, values;
    const rationary::PumpEvents pump = [] {};
    const double walk = BestNanoseconds(5, 1, [&] { rationary::SearchFractions(fractions, ratios, values, pump); });
    std::printf("walk_3.14159 %.0f\n", walk);
    rationary::ParseTargetText("");

    const std::string text = "3." + std::string(997, '1');
    rationary::Extended sink = 0;
    const double parse = BestNanoseconds(5, 200, [&] { sink = sink + rationary::ParseTarget(text); });
    std::printf("parse_999 %.0f\n", parse);
    return fractions.count == 5 && hits > 0 && !(sink < 0) ? 0 : 1;
}
