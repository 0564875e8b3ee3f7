// The walk of the fraction search at the level of hits, shared by
// SearchFractions (with the window's pump) and by FindHits (where it is the
// fallback outside the range in which the fast search is proven exact).
//
// Contract: WalkHits(onHit, pump) is the loop of SearchFractions without the
// clearing of the flag and the sinks: for q = 1 .. 99999 it calls *pump and
// stops if CancelRequested is then set (neither happens when pump is null),
// and calls onHit with each listed fraction, reading
// TargetValue afresh at every use; it ends right after a hit equal to x and
// throws std::overflow_error when q * x leaves no room for n + 1.
#pragma once

#include <functional>

#include "lines.h"
#include "search.h"

namespace rationary {

using HitHandler = std::function<void(const Hit&)>;

void WalkHits(const HitHandler& onHit, const PumpEvents* pump);

}  // namespace rationary
