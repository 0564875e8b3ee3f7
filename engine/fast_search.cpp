#include "fast_search.h"

#include "target.h"

namespace rationary {

void FindHits(const HitHandler& onHit) { WalkHits(onHit, nullptr); }

void FindFractions(LineSink& fractions, LineSink& ratios, LineSink& values) {
    fractions.Clear();
    ratios.Clear();
    values.Clear();
    FindHits([&](const Hit& hit) {
        const auto lines = FormatHitLines(hit, TargetValue);
        fractions.Add(lines[0]);
        ratios.Add(lines[1]);
        values.Add(lines[2]);
    });
}

}  // namespace rationary
