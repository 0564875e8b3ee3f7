#include "search.h"

#include <cmath>
#include <stdexcept>

#include "lines.h"
#include "walk.h"
#include "render.h"
#include "target.h"

namespace rationary {

bool CancelRequested = false;

std::int64_t GreatestCommonDivisor(std::int64_t m, std::int64_t n) {
    for (;;) {
        const std::int64_t remainder = m % n;
        if (remainder == 0) return n;
        m = n;
        n = remainder;
    }
}

namespace {

constexpr Extended kLastDenominatorBound = 100000;
// The largest product whose truncation n still leaves room for n + 1.
constexpr Extended kNumeratorLimit = 9223372036854775807.0L;  // 2^63 - 1, exact

}  // namespace

void WalkHits(const HitHandler& onHit, const PumpEvents* pump) {
    for (Extended q = 1; q < kLastDenominatorBound; q = q + 1) {
        if (pump) {
            (*pump)();
            if (CancelRequested) return;
        }

        const Extended product = q * TargetValue;
        if (!(product < kNumeratorLimit)) {
            throw std::overflow_error("The number is too large for the remaining denominators: the search stopped at denominator " +
                                      IntToStr(static_cast<std::int32_t>(q)) + ".");
        }
        const std::int64_t n = static_cast<std::int64_t>(product);

        for (const std::int64_t p : {n, n + 1}) {
            const Extended c = static_cast<Extended>(p) / q;
            const Extended e = std::fabs(c - TargetValue);
            const Extended bound = HurwitzBound / (q * q);
            if (e < bound && GreatestCommonDivisor(p, static_cast<std::int64_t>(q)) == 1) {
                onHit(Hit{p, static_cast<std::int32_t>(q), c, static_cast<float>(e / bound)});
                if (c == TargetValue) return;
            }
        }
    }
}

void SearchFractions(LineSink& fractions, LineSink& ratios, LineSink& values, const PumpEvents& pump) {
    CancelRequested = false;
    fractions.Clear();
    ratios.Clear();
    values.Clear();
    WalkHits(
        [&](const Hit& hit) {
            const auto lines = FormatHitLines(hit, TargetValue);
            fractions.Add(lines[0]);
            ratios.Add(lines[1]);
            values.Add(lines[2]);
        },
        &pump);
}

}  // namespace rationary
