/*
 * Runs the fraction search: SearchFractions resets the cancel flag and empties the three sinks,
 * then WalkHits steps the denominator, pumping events before each one and stopping on cancel or
 * when TryDenominator returns true. Each hit becomes three lines through AppendHitLines.
 */
#include "search.h"

#include <cmath>
#include <stdexcept>

#include "lines.h"
#include "walk.h"
#include "render.h"
#include "target.h"

namespace rationary {

bool CancelRequested = false;

std::int64_t GreatestCommonDivisor(std::int64_t m, std::int64_t n)
{
    // Example: (12, 18) gives remainder 12, then (18, 12) gives 6, then (12, 6) gives 0, so the
    // result is 6.
    for (;;) {
        const std::int64_t remainder = m % n;
        if (remainder == 0) return n;
        m = n;
        n = remainder;
    }
}

[[noreturn]] void ThrowTooLarge(Extended q)
{
    throw std::overflow_error(
        "The number is too large for the remaining denominators: the search stopped at denominator " +
        IntToStr(static_cast<std::int32_t>(q)) + ".");
}

void WalkHits(const Extended& x, const HitHandler& onHit, const PumpEvents* pump)
{
    for (Extended q = 1; q < kLastDenominatorBound; q = q + 1) {
        if (pump) {
            (*pump)();
            if (CancelRequested) return;
        }
        if (TryDenominator(q, x, onHit)) return;
    }
}

void SearchFractions(LineSink& fractions, LineSink& ratios, LineSink& values, const PumpEvents& pump)
{
    // Cleared first, so a cancel left over from an earlier search does not end this one at q = 1.
    CancelRequested = false;
    fractions.Clear();
    ratios.Clear();
    values.Clear();
    // TargetValue by reference: an entry typed during the pump retargets the
    // rest of the walk.
    WalkHits(
        TargetValue, [&](const Hit& hit) { AppendHitLines(hit, TargetValue, fractions, ratios, values); }, &pump);
}

}  // namespace rationary
