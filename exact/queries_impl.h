// The algorithms of the queries (queries.h), written once for any integer
// type I with the arithmetic of the integers and a fraction type F = {I p,
// I q}: queries.cpp instantiates them on cpp_int, the reference, and fast.cpp
// on Word, whose arithmetic throws Overflow where a value would not fit. Each
// takes the helpers Sign, Abs, Negate, Compare, MakeFraction, FloorDivide
// and divide_qr by name for its types; their
// contracts and the proofs are those of queries.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "queries.h"

namespace rationary::exact::generic {

// Quotient and remainder for plain 64-bit integers, which the bracket of Best
// runs on where no value can pass them (fast.cpp).
inline void divide_qr(std::int64_t a, std::int64_t b, std::int64_t& quotient, std::int64_t& remainder)
{
    quotient = a / b;
    remainder = a % b;
}

template <class F>
struct List {
    std::vector<F> fractions;
    bool cut = false;
};

// A pair (p, q) not necessarily in lowest terms: the convergents and their
// combinations are in lowest terms by construction (F1), 1/0 included.
template <class I>
struct Pair {
    I p;
    I q;
};

template <class I>
Pair<I> Combine(const Pair<I>& base, const I& j, const Pair<I>& step)
{
    return Pair<I>{base.p + j * step.p, base.q + j * step.q};
}

template <class F, class I>
F ToFraction(const Pair<I>& pair)
{
    return F{pair.p, pair.q};
}

// |a - y| * y.q, not reduced: a key that orders the distances to one y.
// Reducing would cost a gcd of y's size for every candidate; the key's
// denominator stays a.q, so comparing two keys multiplies y-sized numbers
// only by small ones.
template <class F>
F Distance(const F& a, const F& y)
{
    std::remove_cvref_t<decltype(a.p)> gap = a.p * y.q - y.p * a.q;
    if (gap < 0) gap = -gap;
    return F{std::move(gap), a.q};
}

// a.p y.q - y.p a.q: the sign of a - y, and the numerator of Distance.
template <class F>
auto SignedGap(const F& a, const F& y)
{
    return std::remove_cvref_t<decltype(a.p)>(a.p * y.q - y.p * a.q);
}

template <class I>
I Magnitude(const I& a)
{
    return a < 0 ? I(-a) : a;
}

// The terms of the continued fraction of y >= 0, one at a time: Euclid's
// algorithm, run only as far as a query reads. A query stops once the
// convergents pass its bounds, and they grow at least as fast as the
// Fibonacci numbers, so a bound N reads about log(N) terms, each one
// division of y's size, however long y's own continued fraction is.
template <class I>
class Terms {
public:
    Terms(I numerator, I denominator) : numerator_(std::move(numerator)), denominator_(std::move(denominator)) {}

    // The next term; false after the last one.
    bool Next(I& term)
    {
        if (denominator_ == 0) return false;
        I remainder;
        divide_qr(numerator_, denominator_, term, remainder);
        numerator_ = std::move(denominator_);
        denominator_ = std::move(remainder);
        return true;
    }
    // Whether the term read last is the last one.
    bool Done() const { return denominator_ == 0; }

private:
    I numerator_;
    I denominator_;
};

// The mirror image of a list or a fraction for a negative x.
template <class F>
F Mirror(F a, bool negative)
{
    return negative ? Negate(std::move(a)) : std::move(a);
}

inline Side MirrorSide(Side side, bool negative)
{
    if (!negative || side == Side::Either) return side;
    return side == Side::Below ? Side::Above : Side::Below;
}

// The largest j <= limit with base.q + j step.q <= N and base.p + j step.p
// <= M (base satisfies both, but for h_{-1} = 1/0 under M = 0).
template <class I>
I LargestStep(const Pair<I>& base, const Pair<I>& step, const I& limit, const I& maxDenominator,
              const std::optional<I>& maxNumerator)
{
    // h_{-1} = 1/0 itself is out of a bound |p| <= 0: nothing on its run.
    if (maxNumerator && base.p > *maxNumerator) return 0;
    // Every caller's limit is the next term a_k of y's continued fraction,
    // so base + limit step is the convergent h_k, no larger than y's own p
    // and q: the products fit wherever y does, and a division is needed
    // only where a bound cuts the run.
    I j = limit;
    if (step.q > 0 && base.q + limit * step.q > maxDenominator) j = (maxDenominator - base.q) / step.q;
    if (maxNumerator && step.p > 0 && base.p + limit * step.p > *maxNumerator) {
        j = std::min(j, I((*maxNumerator - base.p) / step.p));
    }
    return j;
}

template <class F>
struct Bracket {
    std::optional<F> lower;  // the largest allowed fraction <= y
    std::optional<F> upper;  // the smallest allowed fraction >= y
};

// For y >= 0 under q <= N, p <= M (F2): walk the semiconvergents; the first
// run that the bounds cut at j < a_k ends with the pair (h_{k-2} + j h_{k-1},
// h_{k-1}), Farey neighbours around y whose mediant is out of bounds, so
// nothing allowed lies strictly between them.
template <class F, class I>
Bracket<F> BracketOf(const F& y, const I& maxDenominator, const std::optional<I>& maxNumerator)
{
    // The terms of y's continued fraction as Euclid's algorithm gives them,
    // up to the first run that the bounds cut.
    I numerator = y.p;
    I denominator = y.q;
    Pair<I> before{0, 1};  // h_{k-2}
    Pair<I> last{1, 0};    // h_{k-1}
    for (std::size_t k = 0; denominator != 0; ++k) {
        I term;
        I rest;
        divide_qr(numerator, denominator, term, rest);
        numerator = std::move(denominator);
        denominator = std::move(rest);
        const I j = LargestStep(before, last, term, maxDenominator, maxNumerator);
        if (j < term) {
            // j = 0 at k = 1 leaves h_{-1} = 1/0: nothing on that side.
            const Pair<I> cutPair = Combine(before, j, last);
            std::optional<F> cut;
            if (cutPair.q > 0) cut = ToFraction<F>(cutPair);
            std::optional<F> other;
            if (last.q > 0) other = ToFraction<F>(last);
            if (k % 2 == 0) return Bracket<F>{std::move(cut), std::move(other)};
            return Bracket<F>{std::move(other), std::move(cut)};
        }
        Pair<I> next = Combine(before, term, last);
        before = std::move(last);
        last = std::move(next);
    }
    return Bracket<F>{y, y};  // y itself is allowed
}

// Best from the bracket of |x|.
template <class F>
std::optional<F> BestOfBracket(const F& x, const Bracket<F>& bracket, Side side)
{
    const bool negative = Sign(x) < 0;
    std::optional<F> lower;
    std::optional<F> upper;
    if (negative) {
        if (bracket.upper) lower = Negate(*bracket.upper);
        if (bracket.lower) upper = Negate(*bracket.lower);
    } else {
        lower = bracket.lower;
        upper = bracket.upper;
    }
    if (side == Side::Below) return lower;
    if (side == Side::Above) return upper;
    if (!lower) return upper;
    if (!upper) return lower;
    if (*lower == *upper) return lower;  // x itself
    const int order = Compare(Distance(*lower, x), Distance(*upper, x));
    if (order < 0) return lower;
    if (order > 0) return upper;
    // A tie (or lower = upper = x): the smaller denominator, then the
    // smaller fraction.
    if (upper->q < lower->q) return upper;
    return lower;
}

template <class F, class I>
std::optional<F> BestOf(const F& x, const I& maxDenominator, const std::optional<I>& maxNumerator, Side side)
{
    return BestOfBracket(x, BracketOf(Abs(x), maxDenominator, maxNumerator), side);
}

template <class F, class I>
List<F> BestAllOf(const F& x, const I& maxDenominator, Side asked)
{
    const bool negative = Sign(x) < 0;
    const F y = Abs(x);
    const Side side = MirrorSide(asked, negative);
    Terms<I> terms(y.p, y.q);
    I term;
    terms.Next(term);  // a0: every number has it
    List<F> list;
    std::optional<F> best;  // the distance of the closest fraction so far, on the side asked for

    // gap = SignedGap(candidate, y).
    auto list1 = [&](F candidate, const I& gap) {
        if (side == Side::Either && gap != 0) {
            // The fraction of the same denominator on the other side of y,
            // (p +- 1)/q: its gap is gap +- y.q, over the same q.
            const I rival = gap < 0 ? I(gap + y.q) : I(gap - y.q);
            if (Magnitude(rival) <= Magnitude(gap)) return true;
        }
        if (list.fractions.size() == kMaxListLength) {
            list.cut = true;
            return false;
        }
        list.fractions.push_back(Mirror(std::move(candidate), negative));
        return true;
    };

    // h_0 = a0/1 lies below y (or is y).
    {
        const F h0{term, 1};
        if (side != Side::Above || terms.Done()) {
            const I gap = SignedGap(h0, y);
            list1(h0, gap);
            best = F{Magnitude(gap), 1};
        }
    }
    Pair<I> before{1, 0};   // h_{k-2} for k = 1
    Pair<I> last{term, 1};  // h_{k-1}
    for (std::size_t k = 1; !list.cut && terms.Next(term); ++k) {
        const I jLast = LargestStep(before, last, term, maxDenominator, std::optional<I>());
        const bool runSide = side == Side::Either || (side == Side::Below) == (k % 2 == 0);
        I jFirst = 1;
        if (!runSide) jFirst = (terms.Done() && jLast == term) ? jLast : jLast + 1;  // only y itself
        if (jFirst <= jLast) {
            // The first j in [jFirst, jLast] that is closer than the best so
            // far: the distances fall with j.
            auto distanceAt = [&](const I& j) { return Distance(ToFraction<F>(Combine(before, j, last)), y); };
            auto beats = [&](const I& j) { return !best || Compare(distanceAt(j), *best) < 0; };
            if (beats(jLast)) {
                I low = jFirst;
                I high = jLast;
                while (low < high) {
                    const I middle = (low + high) / 2;
                    if (beats(middle)) {
                        high = middle;
                    } else {
                        low = middle + 1;
                    }
                }
                for (I j = low; j <= jLast; ++j) {
                    const F candidate = ToFraction<F>(Combine(before, j, last));
                    if (!list1(candidate, SignedGap(candidate, y))) break;
                }
                best = distanceAt(jLast);
            }
        }
        if (jLast < term) break;
        Pair<I> next = Combine(before, term, last);
        before = std::move(last);
        last = std::move(next);
    }
    return list;
}

template <class F, class I>
List<F> ConvergentsOf(const F& x, const I& maxDenominator, const std::optional<I>& maxNumerator, Side asked)
{
    const bool negative = Sign(x) < 0;
    const F y = Abs(x);
    const Side side = MirrorSide(asked, negative);
    Terms<I> terms(y.p, y.q);
    List<F> list;
    Pair<I> before{0, 1};
    Pair<I> last{1, 0};
    I term;
    for (std::size_t k = 0; terms.Next(term); ++k) {
        Pair<I> next = Combine(before, term, last);
        if (next.q > maxDenominator) break;
        if (maxNumerator && next.p > *maxNumerator) break;
        const bool exact = terms.Done();
        const bool onSide = side == Side::Either || exact || (side == Side::Below) == (k % 2 == 0);
        if (onSide) {
            if (list.fractions.size() == kMaxListLength) {
                list.cut = true;
                break;
            }
            list.fractions.push_back(Mirror(ToFraction<F>(next), negative));
        }
        before = std::move(last);
        last = std::move(next);
    }
    return list;
}

template <class F, class I>
List<F> SemiconvergentsOf(const F& x, const I& maxDenominator, const std::optional<I>& maxNumerator, Side asked)
{
    const bool negative = Sign(x) < 0;
    const F y = Abs(x);
    const Side side = MirrorSide(asked, negative);
    Terms<I> terms(y.p, y.q);
    I term;
    terms.Next(term);  // a0
    List<F> list;
    auto add = [&](const Pair<I>& pair) {
        if (list.fractions.size() == kMaxListLength) {
            list.cut = true;
            return false;
        }
        list.fractions.push_back(Mirror(ToFraction<F>(pair), negative));
        return true;
    };
    // h_0, then the runs: by increasing q, and at q = 1 a0 before a0 + 1.
    const Pair<I> h0{term, 1};
    if (maxNumerator && h0.p > *maxNumerator) return list;
    if (side != Side::Above || terms.Done()) add(h0);
    Pair<I> before{1, 0};
    Pair<I> last = h0;
    for (std::size_t k = 1; !list.cut && terms.Next(term); ++k) {
        const I jLast = LargestStep(before, last, term, maxDenominator, maxNumerator);
        const bool runSide = side == Side::Either || (side == Side::Below) == (k % 2 == 0);
        I jFirst = 1;
        if (!runSide) jFirst = (terms.Done() && jLast == term) ? jLast : jLast + 1;
        for (I j = jFirst; j <= jLast; ++j) {
            if (!add(Combine(before, j, last))) break;
        }
        if (jLast < term) break;
        Pair<I> next = Combine(before, term, last);
        before = std::move(last);
        last = std::move(next);
    }
    return list;
}

template <class F>
F SimplestOf(const F& x, const F& tolerance, Side side)
{
    using I = std::remove_cvref_t<decltype(x.p)>;
    if (Sign(tolerance) < 0) throw std::invalid_argument("negative tolerance");
    // x - t and x + t as pairs that are never reduced: the steps below
    // need no lowest terms, and a gcd of the sum's size (x and t of 10,000
    // digits each) would cost more than the whole walk.
    const I crossX = x.p * tolerance.q;
    const I crossT = tolerance.p * x.q;
    const I common = x.q * tolerance.q;
    F lo = side == Side::Above ? x : F{crossX - crossT, common};
    F hi = side == Side::Below ? x : F{crossX + crossT, common};
    if (Sign(lo) <= 0 && Sign(hi) >= 0) return F{0, 1};
    const bool negative = Sign(hi) < 0;
    if (negative) {
        F flipped = Negate(std::move(lo));
        lo = Negate(std::move(hi));
        hi = std::move(flipped);
    }
    // 0 < lo <= hi, as lowN/lowD <= highN/highD: integer pairs that are
    // never reduced, so each step is one division, as in Euclid's
    // algorithm. The terms of the answer's continued fraction are folded
    // into its convergents as they come.
    I lowN = std::move(lo.p);
    I lowD = std::move(lo.q);
    I highN = std::move(hi.p);
    I highD = std::move(hi.q);
    Pair<I> before{0, 1};
    Pair<I> last{1, 0};
    for (;;) {
        I floor;
        I rest;
        divide_qr(lowN, lowD, floor, rest);
        const I ceiling = rest == 0 ? floor : I(floor + 1);
        if (ceiling * highD <= highN) {
            const Pair<I> answer = Combine(before, ceiling, last);
            return Mirror(F{answer.p, answer.q}, negative);
        }
        // lo and hi lie strictly between floor and floor + 1: go on with
        // [1/(hi - floor), 1/(lo - floor)].
        Pair<I> next = Combine(before, floor, last);
        before = std::move(last);
        last = std::move(next);
        I newLowN = highD;
        I newLowD = highN - floor * highD;
        highN = std::move(lowD);
        highD = std::move(rest);  // lowN - floor * lowD
        lowN = std::move(newLowN);
        lowD = std::move(newLowD);
    }
}

template <class F, class I>
F GridOf(const F& x, const I& denominator, Side side)
{
    if (denominator < 1) throw std::invalid_argument("grid denominator below 1");
    // x * D = n / q: floor f and remainder r (0 <= r < q).
    const I scaled = x.p * denominator;
    I f = FloorDivide(scaled, x.q);
    const I r = scaled - f * x.q;
    I k = f;
    if (side == Side::Above && r > 0) k = f + 1;
    if (side == Side::Either) {
        const I twice = 2 * r;
        if (twice > x.q || (twice == x.q && (f % 2) != 0)) k = f + 1;
    }
    return MakeFraction(std::move(k), denominator);
}

template <class F>
bool WithinHurwitzBoundOf(const F& x, const F& c)
{
    // x = n/d, c = p/q: q |q x - p| = q |q n - p d| / d, and
    // 5 (q |q n - p d|)^2 < d^2.
    const std::remove_cvref_t<decltype(x.p)> gap = c.q * (c.q * x.p - c.p * x.q);
    return 5 * gap * gap < x.q * x.q;
}

template <class F, class I>
List<F> HurwitzListOf(const F& x, const I& maxDenominator)
{
    List<F> list;
    for (F& c : ConvergentsOf(x, maxDenominator, std::optional<I>(), Side::Either).fractions) {
        if (WithinHurwitzBoundOf(x, c)) list.fractions.push_back(std::move(c));
    }
    return list;
}

}  // namespace rationary::exact::generic
