// The walk of the fraction search at the level of hits, shared by
// SearchFractions (with the window's pump) and by FindHits (which runs the
// same step, but only at the denominators that can pass).
//
// Contract:
//  - TryDenominator(q, x, onHit) is the search's whole work at one denominator
//    q (an integer from 1 to 99999, held exactly): n = trunc(q * x) and the
//    candidates n and n + 1, each listed through onHit when
//    |p/q - x| < HurwitzBound / (q * q) and GreatestCommonDivisor(p, q) == 1,
//    with x read afresh through the reference at every use (the window passes
//    TargetValue, which its pump may change). It returns true when the search
//    ends there, right after a hit equal to x, and throws std::overflow_error
//    when q * x leaves no room for n + 1 in a signed 64-bit numerator.
//    Example: with x = 3.14159, TryDenominator(7, x, onHit) lists 22/7 with
//    r = 0.13883746f and returns false; with x = 0.5, TryDenominator(2, x,
//    onHit) lists 1/2 with r = 0 and returns true.
//  - WalkHits(x, onHit, pump) is the loop of SearchFractions without the
//    clearing of the flag and the sinks: for q = 1 .. 99999 it calls *pump and
//    stops if CancelRequested is then set (neither happens when pump is null),
//    then runs TryDenominator(q, x, onHit). Without a pump it touches no
//    process-wide value. WalkHits(onHit, pump) walks TargetValue.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "lines.h"
#include "render.h"
#include "search.h"
#include "target.h"

namespace rationary {

using HitHandler = std::function<void(const Hit&)>;

// One past the last denominator tried.
inline constexpr Extended kLastDenominatorBound = 100000;
// The largest product whose truncation n still leaves room for n + 1.
inline constexpr Extended kNumeratorLimit = Extended(std::numeric_limits<std::int64_t>::max());  // 2^63 - 1, exact

[[noreturn]] void ThrowTooLarge(Extended q);

inline bool TryDenominator(Extended q, const Extended& x, const HitHandler& onHit)
{
    const Extended product = q * x;
    if (!(product < kNumeratorLimit)) ThrowTooLarge(q);
    const std::int64_t n = TruncToInt64(product);

    for (const std::int64_t p : {n, n + 1}) {
        const Extended c = static_cast<Extended>(p) / q;
        const Extended e = Abs(c - x);
        const Extended bound = HurwitzBound / (q * q);
        if (e < bound && GreatestCommonDivisor(p, static_cast<std::int64_t>(q)) == 1) {
            onHit(Hit{p, static_cast<std::int32_t>(q), c, ToFloat(e / bound)});
            if (c == x) return true;
        }
    }
    return false;
}

void WalkHits(const Extended& x, const HitHandler& onHit, const PumpEvents* pump);
inline void WalkHits(const HitHandler& onHit, const PumpEvents* pump) { WalkHits(TargetValue, onHit, pump); }

// The three lines of one hit for the target x, appended to the three sinks in
// that order.
inline void AppendHitLines(const Hit& hit, const TargetDecimals& x, LineSink& fractions, LineSink& ratios,
                           LineSink& values)
{
    const HitTexts texts = FormatHitTexts(hit, x, DecimalSeparator);
    fractions.Add(texts.Fraction());
    ratios.Add(texts.Ratio());
    values.Add(texts.Value());
}
inline void AppendHitLines(const Hit& hit, const Extended& x, LineSink& fractions, LineSink& ratios, LineSink& values)
{
    AppendHitLines(hit, TargetDecimals(x), fractions, ratios, values);
}

}  // namespace rationary
