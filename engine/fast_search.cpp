#include "fast_search.h"

#include <array>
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

// The one candidate at q that can pass, and whether it may: the integer r
// nearest to q * x, and false when |r - q * x| * q >= kNearLimit / 2^64, for
// x = significand / 2^shift (38 <= shift <= 83, x < 2^26, q < 2^17).
//
// Why that is the walk's step on fewer candidates. A fraction the walk lists
// at q has |p - q x| q < 0.4837 (see the header), so |p - q x| < 1/2: p is
// the integer nearest to q x, and no other candidate passes. The walk's
// candidates n = trunc(fl(q x)) and n + 1 include it: q x < 2^43, so fl(q x)
// is within 2^-21 of q x, and n is floor(q x), or floor(q x) + 1 only when
// q x lies within 2^-21 below that integer, which is then the nearest.
// The distance is taken from the fraction part of q x cut to 64 bits (an
// error below 2^-64, times q below 2^-47), and the limit 0.49 stays above
// 0.4837 by far more than that: a candidate this rejects fails the walk's
// test too.
struct Nearest {
    std::uint64_t numerator;
    bool mayPass;
};

constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
constexpr std::uint64_t kNearLimit = 0x7D70A3D70A3D70A3ull;  // 0.49 * 2^64, cut

Nearest NearestNumerator(std::uint64_t q, std::uint64_t significand, int shift)
{
    const wide::U128 product = wide::Multiply(q, significand);  // < 2^81
    std::uint64_t whole;
    std::uint64_t fraction;  // of q x, in units of 2^-64, cut
    if (shift < 64) {
        whole = (product.high << (64 - shift)) | (product.low >> shift);
        fraction = product.low << (64 - shift);
    } else if (shift == 64) {
        whole = product.high;
        fraction = product.low;
    } else {
        whole = product.high >> (shift - 64);
        fraction = (product.high << (128 - shift)) | (product.low >> (shift - 64));
    }
    // The distance to the nearest integer, at most 1/2.
    const bool up = fraction >= kHalf;
    const std::uint64_t distance = up ? 0 - fraction : fraction;
    const wide::U128 scaled = wide::Multiply(distance, q);
    return {whole + (up ? 1 : 0), scaled.high == 0 && scaled.low < kNearLimit};
}

// GreatestCommonDivisor(p, q) == 1 for p >= 0 and 1 <= q < 2^32: the same
// Euclid, with every step after the first in 32 bits.
bool CoprimeToDenominator(std::uint64_t p, std::uint64_t q)
{
    auto m = static_cast<std::uint32_t>(q);
    auto n = static_cast<std::uint32_t>(p % q);
    while (n != 0) {
        const std::uint32_t remainder = m % n;
        m = n;
        n = remainder;
    }
    return m == 1;
}

// The walk's step at each candidate the convergents leave, its hits kept
// and handed on only when the search is over (or the room is full): so the
// integer and extended steps of the next candidates do not wait on what the
// handler does with a hit.
class Candidates {
public:
    Candidates(const Extended& x, const HitHandler& onHit) : x_(x), onHit_(onHit) {}

    // The walk's step at q for the one candidate p that can pass (p >= 0,
    // q >= 1, q x < 2^63): the same operations in the same order as
    // TryDenominator's. coprime: p and q are known to have no common
    // divisor, so Euclid's answer is known. True when the search ends there
    // (an exact hit).
    bool Try(std::uint64_t p, std::uint64_t q, bool coprime)
    {
        const Extended denominator = static_cast<Extended>(q);
        const Extended c = static_cast<Extended>(static_cast<std::int64_t>(p)) / denominator;
        const Extended e = Abs(c - x_);
        const Extended bound = HurwitzBound / (denominator * denominator);
        if (!(e < bound && (coprime || CoprimeToDenominator(p, q)))) return false;
        hits_[count_++] = Hit{static_cast<std::int64_t>(p), static_cast<std::int32_t>(q), c, ToFloat(e / bound)};
        if (count_ == kCapacity) Flush();
        return c == x_;
    }

    // The hits kept so far handed on, in the order they were found.
    void Flush()
    {
        const int count = count_;
        count_ = 0;
        for (int i = 0; i < count; ++i) onHit_(hits_[i]);
    }

private:
    // More than the search ever finds: the denominators are at least the
    // Fibonacci numbers, so about 25 convergents lie below kDenominatorEnd.
    // A full room is handed on all the same.
    static constexpr int kCapacity = 32;

    const Extended& x_;
    const HitHandler& onHit_;
    std::array<Hit, kCapacity> hits_;
    int count_ = 0;
};

// The partial quotients of x = significand / 2^shift, turned into the
// convergents p_j / q_j (p_-1 = 1, p_0 = a_0, q_-1 = 0, q_0 = 1,
// p_j = a_j p_(j-1) + p_(j-2), q_j = a_j q_(j-1) + q_(j-2)), each
// denominator handed to the walk's step while it stays below
// kDenominatorEnd. The step's candidate is nearly always p_j, which has no
// common divisor with q_j (p_j q_(j-1) - p_(j-1) q_j = +-1): Euclid then
// need not run.
class Convergents {
public:
    Convergents(Candidates& candidates, std::uint64_t significand, int shift)
        : candidates_(candidates), significand_(significand), shift_(shift)
    {
    }

    // a_0, before the first Try.
    void Start(std::uint64_t whole) { currentNumerator_ = whole; }

    // The walk's step at q, whose convergent's numerator is p; true when the
    // search ends there.
    bool Try(std::uint64_t q, std::uint64_t p)
    {
        const Nearest nearest = NearestNumerator(q, significand_, shift_);
        return nearest.mayPass && candidates_.Try(nearest.numerator, q, nearest.numerator == p);
    }
    bool TryFirst() { return Try(1, currentNumerator_); }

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
            // Its numerator p_j - p_(j-1) has no common divisor with it either.
            const std::uint64_t other = (a - 1) * current_ + previous_;
            if (other > current_ && other < kDenominatorEnd &&
                Try(other, (a - 1) * currentNumerator_ + previousNumerator_))
                return true;
        }
        if (a >= kDenominatorEnd) return true;                // q_j >= a_j
        const std::uint64_t next = a * current_ + previous_;  // < 10^10 + 10^5
        if (next >= kDenominatorEnd) return true;
        // p_j <= x q_j + 1 < 2^43.
        const std::uint64_t nextNumerator = a * currentNumerator_ + previousNumerator_;
        // q_1 = q_0 = 1 when a_1 = 1: that denominator has been tried.
        if (next > current_ && Try(next, nextNumerator)) return true;
        previous_ = current_;
        current_ = next;
        previousNumerator_ = currentNumerator_;
        currentNumerator_ = nextNumerator;
        return last;
    }

private:
    Candidates& candidates_;
    const std::uint64_t significand_;
    const int shift_;
    std::uint64_t previous_ = 0;
    std::uint64_t current_ = 1;
    std::uint64_t previousNumerator_ = 1;
    std::uint64_t currentNumerator_ = 0;
};

// The convergent denominators of x = significand / 2^shift (38 <= shift <= 83)
// by Euclid's algorithm on the exact integers.
void RunConvergents(std::uint64_t significand, int shift, Convergents& convergents)
{
    convergents.Start(shift <= 63 ? significand >> shift : 0);
    if (convergents.TryFirst()) return;  // q_0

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
    if (value.exponent < kSmallestExponent) {
        // a_1 = floor(1/x) > 2^20, so q_1 is past the end: only q_0 = 1 is left.
        TryDenominator(1, x, onHit);
        return;
    }
    const int shift = 63 - value.exponent;
    Candidates candidates(x, onHit);
    Convergents convergents(candidates, value.significand, shift);
    RunConvergents(value.significand, shift, convergents);
    candidates.Flush();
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
