#include "fast_search.h"

#include <cstdint>

#include "extended_bits.h"
#include "target.h"
#include "walk.h"
#include "wide_integer.h"

namespace rationary {

namespace {

constexpr std::uint64_t kDenominatorEnd = 100000;
// The range in which only convergent denominators can pass (see the header):
// 2^kSmallestExponent <= x < 2^(kLargestExponent + 1).
constexpr int kSmallestExponent = -20;
constexpr int kLargestExponent = 25;

// The partial quotients of x, turned into the denominators q_j of its
// convergents (q_-1 = 0, q_0 = 1, q_j = a_j q_(j-1) + q_(j-2)), each handed to
// the walk's own step while it stays below kDenominatorEnd.
class Convergents {
public:
    Convergents(const Extended& x, const HitHandler& onHit) : x_(x), onHit_(onHit) {}

    // The walk's step at q; true when the search ends there.
    bool Try(std::uint64_t q) { return TryDenominator(static_cast<Extended>(q), x_, onHit_); }

    // Takes the partial quotient a_j (j >= 1); last says that it ends the
    // expansion (x = p_j / q_j exactly). True when the search is over: an exact
    // hit, or the next denominator is past the end.
    bool Next(std::uint64_t a, bool last)
    {
        if (last && a >= 2 && a - 1 < kDenominatorEnd) {
            // The other expansion of a rational, [..., a - 1, 1], has one more
            // convergent, with the denominator q_j - q_(j-1). It cannot pass
            // (Legendre's theorem picks the convergents of the expansion whose
            // last quotient is at least 2), but trying it costs one step and
            // keeps the result independent of how the proof is read.
            const std::uint64_t other = (a - 1) * current_ + previous_;
            if (other > current_ && other < kDenominatorEnd && Try(other)) return true;
        }
        if (a >= kDenominatorEnd) return true;                // q_j >= a_j
        const std::uint64_t next = a * current_ + previous_;  // < 10^10 + 10^5
        if (next >= kDenominatorEnd) return true;
        // q_1 = q_0 = 1 when a_1 = 1: that denominator has been tried.
        if (next > current_ && Try(next)) return true;
        previous_ = current_;
        current_ = next;
        return last;
    }

private:
    const Extended& x_;
    const HitHandler& onHit_;
    std::uint64_t previous_ = 0;
    std::uint64_t current_ = 1;
};

// The convergent denominators of x = significand / 2^shift (38 <= shift <= 83)
// by Euclid's algorithm on the exact integers.
void RunConvergents(std::uint64_t significand, int shift, Convergents& convergents)
{
    if (convergents.Try(1)) return;  // q_0

    std::uint64_t numerator;
    std::uint64_t denominator;
    if (shift <= 63) {
        // a_0 = significand >> shift; the fraction part r / 2^shift remains.
        const std::uint64_t one = std::uint64_t{1} << shift;
        const std::uint64_t rest = significand & (one - 1);
        if (rest == 0) return;  // an integer: q_0 was the only denominator
        numerator = one;
        denominator = rest;
    } else {
        // x < 1, a_0 = 0: the first quotient 2^shift / significand needs
        // 128 bits; every later step fits in 64.
        // significand >= 2^63 and shift <= 83, so a_1 < 2^21, and the high
        // word of 2^shift is below the divisor.
        const auto [a1, remainder] = wide::Divide(std::uint64_t{1} << (shift - 64), 0, significand);
        if (convergents.Next(a1, remainder == 0)) return;
        numerator = significand;
        denominator = remainder;
    }
    for (;;) {
        const std::uint64_t a = numerator / denominator;
        const std::uint64_t remainder = numerator % denominator;
        if (convergents.Next(a, remainder == 0)) return;
        numerator = denominator;
        denominator = remainder;
    }
}

}  // namespace

void FindHits(const Extended& target, const HitHandler& onHit)
{
    const Extended x = target;
    if (x == 0) {
        // 0/1 is an exact hit at the first denominator.
        TryDenominator(1, x, onHit);
        return;
    }
    const ExtendedBits value = BitsOf(x);
    const bool normal = (value.significand >> 63) != 0;
    if (!(x > 0) || !normal || value.exponent > kLargestExponent) {
        WalkHits(x, onHit, nullptr);
        return;
    }
    Convergents convergents(x, onHit);
    if (value.exponent < kSmallestExponent) {
        // a_1 = floor(1/x) > 2^20, so q_1 is past the end: only q_0 = 1 is left.
        convergents.Try(1);
        return;
    }
    RunConvergents(value.significand, 63 - value.exponent, convergents);
}

void FindFractions(LineSink& fractions, LineSink& ratios, LineSink& values)
{
    fractions.Clear();
    ratios.Clear();
    values.Clear();
    const TargetDecimals target(TargetValue);
    FindHits(TargetValue, [&](const Hit& hit) { AppendHitLines(hit, target, fractions, ratios, values); });
}

}  // namespace rationary
