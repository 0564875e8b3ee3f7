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
// the two last remainders, in words of type U (64 or 128 bits).
template <class U>
struct BestState {
    std::int64_t p0 = 1;
    std::int64_t p1 = 0;
    std::uint64_t q0 = 0;
    std::uint64_t q1 = 1;
    U top = 0;
    U bottom = 0;
    std::uint64_t limit = 0;
    U d = 0;
};

// n / d (d > maxDen) after its first step: floor(n / d), which may be
// negative; the rest are of positive numbers.
template <class U>
BestState<U> Start(std::int64_t n, U d, std::int64_t maxDen)
{
    const U size = n < 0 ? U(0) - static_cast<U>(n) : static_cast<U>(n);
    U whole = size / d;
    U rest = size - whole * d;
    BestState<U> s;
    if (n < 0 && rest != 0) {  // floor of a negative number
        whole += 1;
        rest = d - rest;
    }
    s.p1 = n < 0 ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
    s.top = d;
    s.bottom = rest;  // 0 < rest < d: d > maxDen >= 1 leaves a remainder
    s.limit = static_cast<std::uint64_t>(maxDen);
    s.d = d;
    return s;
}

// One more partial quotient; false, with nothing changed, when its
// convergent's q would pass the limit.
template <class U>
bool Step(BestState<U>& s)
{
    const U quotient = s.top / s.bottom;
    if (quotient > s.limit) return false;  // q2 >= quotient: and no product below overflows
    const unsigned __int128 q2 = s.q0 + static_cast<unsigned __int128>(quotient) * s.q1;
    if (q2 > s.limit) return false;
    const U rest = s.top - quotient * s.bottom;
    const std::int64_t p2 = s.p0 + static_cast<std::int64_t>(quotient) * s.p1;
    s.p0 = s.p1;
    s.q0 = s.q1;
    s.p1 = p2;
    s.q1 = static_cast<std::uint64_t>(q2);
    s.top = s.bottom;
    s.bottom = rest;
    return true;
}

// The answer once the steps have ended: p1/q1, or the fraction between it
// and the next convergent, whichever is nearer (p1/q1 at a tie: when
// 2 * bottom * qb <= d, that is bottom <= floor(d / (2 qb))).
template <class U>
WordRatio Finish(const BestState<U>& s)
{
    const std::uint64_t k = (s.limit - s.q0) / s.q1;
    const std::uint64_t qb = s.q0 + k * s.q1;
    const unsigned __int128 most = static_cast<unsigned __int128>(s.d) / (2 * static_cast<unsigned __int128>(qb));
    if (static_cast<unsigned __int128>(s.bottom) <= most) return {s.p1, static_cast<std::int64_t>(s.q1)};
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
    detail::BestState<std::uint64_t> state = detail::Start(n, static_cast<std::uint64_t>(d), maxDen);
    while (detail::Step(state)) {
    }
    return detail::Finish(state);
}

// The same for n / 2^exponent, 63 <= exponent <= 126 (a float64 of small
// magnitude), n odd: the remainders in 128-bit words, q and p in 64 bits
// (q <= maxDen, |p| <= |n| + 1).
inline WordRatio BestOfSmallFloat(std::int64_t n, int exponent, std::int64_t maxDen)
{
    const unsigned __int128 d = static_cast<unsigned __int128>(1) << exponent;
    detail::BestState<unsigned __int128> state = detail::Start(n, d, maxDen);
    while (detail::Step(state)) {
    }
    return detail::Finish(state);
}

}  // namespace rationary::python
