// best() of a ratio of 64-bit integers in 64-bit words: the array calls'
// common case (a float64 or an int64, no bound on p, either side), where
// the library's own BestOfRatio works in 128-bit words, which cost it some
// four times as much per number. The steps are those of Python's
// Fraction.limit_denominator, so that the answer is its answer, ties and
// negative numbers included; the tests hold it to it element by element.
#pragma once

#include <cstdint>

namespace rationary::python {

struct WordRatio {
    std::int64_t p = 0;
    std::int64_t q = 1;
};

namespace detail {

// One problem of BestInWords part of the way: the two last convergents and
// the two last remainders.
struct BestState {
    std::int64_t p0 = 1;
    std::int64_t p1 = 0;
    std::uint64_t q0 = 0;
    std::uint64_t q1 = 1;
    std::uint64_t top = 0;
    std::uint64_t bottom = 0;
    std::uint64_t limit = 0;
    std::uint64_t d = 0;
};

// n / d (d > maxDen) after its first step: floor(n / d), which may be
// negative; the rest are of positive numbers.
inline BestState Start(std::int64_t n, std::int64_t d, std::int64_t maxDen)
{
    std::int64_t a = n / d;
    if (n % d != 0 && n < 0) --a;
    BestState s;
    s.p1 = a;
    s.top = static_cast<std::uint64_t>(d);
    s.bottom = static_cast<std::uint64_t>(n - a * d);  // 0 < bottom < d: d > maxDen >= 1 leaves a remainder
    s.limit = static_cast<std::uint64_t>(maxDen);
    s.d = static_cast<std::uint64_t>(d);
    return s;
}

// One more partial quotient; false, with nothing changed, when its
// convergent's q would pass the limit.
inline bool Step(BestState& s)
{
    const std::uint64_t quotient = s.top / s.bottom;
    const std::uint64_t rest = s.top - quotient * s.bottom;
    const std::uint64_t q2 = s.q0 + quotient * s.q1;
    if (q2 > s.limit) return false;
    const std::int64_t p2 = s.p0 + static_cast<std::int64_t>(quotient) * s.p1;
    s.p0 = s.p1;
    s.q0 = s.q1;
    s.p1 = p2;
    s.q1 = q2;
    s.top = s.bottom;
    s.bottom = rest;
    return true;
}

// The answer once the steps have ended: p1/q1, or the fraction between it
// and the next convergent, whichever is nearer (p1/q1 at a tie: when
// 2 * bottom * qb <= d).
inline WordRatio Finish(const BestState& s)
{
    const std::uint64_t k = (s.limit - s.q0) / s.q1;
    const std::uint64_t qb = s.q0 + k * s.q1;
    const unsigned __int128 twice = 2 * static_cast<unsigned __int128>(s.bottom) * qb;
    if (twice <= s.d) return {s.p1, static_cast<std::int64_t>(s.q1)};
    return {s.p0 + static_cast<std::int64_t>(k) * s.p1, static_cast<std::int64_t>(qb)};
}

}  // namespace detail

// Fraction(n, d).limit_denominator(maxDen) for n / d in lowest terms,
// d >= 1, maxDen >= 1.
//
// Every value on the way fits 64 bits: the convergents of n / d and the
// fractions between them have |p| <= |n| + 1 and q <= d, and the last
// comparison is made in 128 bits.
inline WordRatio BestInWords(std::int64_t n, std::int64_t d, std::int64_t maxDen)
{
    if (d <= maxDen) return {n, d};
    detail::BestState state = detail::Start(n, d, maxDen);
    while (detail::Step(state)) {
    }
    return detail::Finish(state);
}

}  // namespace rationary::python
