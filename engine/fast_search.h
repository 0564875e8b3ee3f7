// The fast exact search: the same fractions as the walk, for callers without
// a pump.
//
// Contract:
//  - FindHits(onHit) reads TargetValue once (nothing can change it while it
//    runs) and calls onHit, in increasing q, with exactly the hits that
//    SearchFractions lists for that target with a pump that does nothing: the
//    same p, q, c and r, bit for bit, the exact-hit stop included. Where the
//    walk throws std::overflow_error, FindHits throws the same error, with the
//    same message, after the same hits.
//  - FindFractions(fractions, ratios, values) empties the three sinks, then
//    appends the three lines of FormatHitLines(hit, TargetValue) for each hit,
//    as SearchFractions does. It neither reads nor writes CancelRequested.
#pragma once

#include <functional>

#include "lines.h"
#include "search.h"
#include "walk.h"

namespace rationary {

void FindHits(const HitHandler& onHit);
void FindFractions(LineSink& fractions, LineSink& ratios, LineSink& values);

}  // namespace rationary
