// The queries decided for a real number known only to lie in an interval
// [lo, hi] (an enclosure from the real functions, real/elementary.h): an
// answer when it is the same for every number of the interval, else the
// reason it is not yet known; and the loop that doubles the precision of the
// enclosure until the answer is known or a bound on the bits is reached.
//
// The rules (each answer is that of the exact query on a fraction of the
// interval, so it is the answer for the real number too):
//  - Best: the same at both ends. The fractions a query may answer with are
//    a fixed set; the numbers whose nearest member (on the side asked for)
//    is a given one form an interval, so a fraction nearest at both ends is
//    nearest everywhere between, and no tie point lies between.
//  - Grid: the same at both ends (the nearest k/D grows with x).
//  - Simplest within T: the same for the inner window [hi - T, lo + T] and
//    the outer one [lo - T, hi + T]: every number's window lies between them,
//    so the simplest fraction of the outer one, lying in the inner one, is
//    the simplest of each.
//  - Semiconvergents and the Hurwitz list: no fraction with q <=
//    maxDenominator lies in [lo, hi]. The Stern-Brocot path of x down to
//    those denominators is made of its comparisons with such fractions, the
//    same then for every number of the interval, so is every fraction of the
//    path within the bounds: the semiconvergents (p_{k-1} + j p_k)/(q_{k-1}
//    + j q_k), j <= a_{k+1}, are those of the path that x lies beyond or on.
//    Each Hurwitz test 5 (q |q x - p|)^2 < 1 must then hold at both ends
//    (|q x - p| is convex in x: it holds on the whole interval) or fail at
//    both (p/q lies outside the interval, so |q x - p| is monotone on it).
//  - Convergents: no fraction with q <= 2 maxDenominator lies in [lo, hi].
//    Whether the convergent after p_k/q_k, the last within the bounds so far,
//    is within them too turns on a_{k+1} < m, where F_m = (p_{k-1} + m p_k) /
//    (q_{k-1} + m q_k) is the first of the path beyond the bounds: on the side
//    of F_m that x lies. F_{m-1} is within them, so F_m's denominator is at
//    most maxDenominator + q_k <= 2 maxDenominator, and the path down to
//    there is the same for every number of the interval. (The bound alone is
//    not enough: sqrt(98888888888871) has 7455293324045/749706 as a
//    semiconvergent and its next convergent beyond 10^6, while its 64-bit
//    enclosure, free of fractions with q <= 10^6, also holds numbers whose
//    convergent it is.)
//  - Best approximations (BestAll): no fraction with q <= maxDenominator and
//    no midpoint of two of them lies in [lo, hi] (the simplest fraction in
//    it has q > 2 maxDenominator^2): every comparison of distances is then
//    the same across the interval.
// An undecided rule's reason names the simplest fraction of the interval,
// the number the value may be exactly: "may be exactly 2/1" for sqrt(2)^2.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fraction.h"
#include "queries.h"
#include "real/elementary.h"

namespace rationary::exact {

// A real number known to lie in [lo, hi], lo <= hi, with exact ends.
struct Enclosure {
    Fraction lo, hi;
};

Fraction FromDyadic(const real::Dyadic& d);
Enclosure FromInterval(const real::Interval& x);

// An answer, or why there is none yet.
template <typename T>
struct Decision {
    std::optional<T> answer;
    std::string undecided;  // "may be exactly 2/1" when there is no answer
    std::int64_t bits = 0;  // the precision that decided (Refine's)
};

Decision<std::optional<Fraction>> DecideBest(const Enclosure& x, const Bounds& bounds);
Decision<FractionList> DecideBestAll(const Enclosure& x, const Bounds& bounds);
Decision<FractionList> DecideConvergents(const Enclosure& x, const Bounds& bounds);
Decision<FractionList> DecideSemiconvergents(const Enclosure& x, const Bounds& bounds);
Decision<Fraction> DecideSimplest(const Enclosure& x, const Fraction& tolerance, Side side);
Decision<Fraction> DecideGrid(const Enclosure& x, const Integer& denominator, Side side);
Decision<FractionList> DecideHurwitz(const Enclosure& x, const Bounds& bounds);

// The first precision Refine tries, in bits.
inline constexpr std::int64_t kFirstBits = 64;
// The default bound on the working precision of Refine, in bits.
inline constexpr std::int64_t kDefaultMaxBits = 65536;
// The largest bound it may be given: the real functions' largest precision.
inline constexpr std::int64_t kLargestMaxBits = real::kMaxPrecision;

// value(context) encloses the number at the context's precision; decide
// answers or not for an enclosure. The precision starts at firstBits (64,
// or a larger power of two times 64 that the query is known to need) and
// doubles until decide answers (its bits set to the precision that did) or
// the next precision would pass maxBits: then the last reason is returned.
// The real functions' errors (DomainError, MagnitudeError) pass through;
// a DomainError that is only undecided at one precision is tried again at
// the next.
template <typename T>
Decision<T> Refine(const std::function<real::Interval(real::Context&)>& value,
                   const std::function<Decision<T>(const Enclosure&)>& decide, std::int64_t maxBits,
                   std::int64_t firstBits = kFirstBits)
{
    Decision<T> last;
    for (std::int64_t bits = firstBits;; bits *= 2) {
        const std::int64_t precision = bits < maxBits ? bits : maxBits;
        real::Context context(precision);
        try {
            last = decide(FromInterval(value(context)));
        } catch (const real::DomainError& e) {
            if (e.Kind() != real::Verdict::kUndecided) throw;
            last.answer.reset();
            last.undecided = e.what();
        }
        if (last.answer) {
            last.bits = precision;
            return last;
        }
        if (precision >= maxBits) return last;
    }
}

}  // namespace rationary::exact
