#include "queries.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace rationary::exact {

namespace {

// A pair (p, q) not necessarily in lowest terms: the convergents and their
// combinations are in lowest terms by construction (F1), 1/0 included.
struct Pair {
    Integer p;
    Integer q;
};

Pair Combine(const Pair& base, const Integer& j, const Pair& step)
{
    return Pair{base.p + j * step.p, base.q + j * step.q};
}

Fraction ToFraction(const Pair& pair) { return Fraction{pair.p, pair.q}; }

// The terms of the continued fraction of y >= 0, one at a time: Euclid's
// algorithm, run only as far as a query reads. A query stops once the
// convergents pass its bounds, and they grow at least as fast as the
// Fibonacci numbers, so a bound N reads about log(N) terms, each one
// division of y's size, however long y's own continued fraction is.
class Terms {
public:
    explicit Terms(const Fraction& y) : numerator_(y.p), denominator_(y.q) {}

    // The next term; false after the last one.
    bool Next(Integer& term)
    {
        if (denominator_ == 0) return false;
        Integer remainder;
        divide_qr(numerator_, denominator_, term, remainder);
        numerator_ = std::move(denominator_);
        denominator_ = std::move(remainder);
        return true;
    }
    // Whether the term read last is the last one.
    bool Done() const { return denominator_ == 0; }

private:
    Integer numerator_;
    Integer denominator_;
};

// |a - y| * y.q, not reduced: a key that orders the distances to one y.
// Reducing would cost a gcd of y's size for every candidate; the key's
// denominator stays a.q, so comparing two keys multiplies y-sized numbers
// only by small ones.
Fraction Distance(const Fraction& a, const Fraction& y)
{
    Integer gap = a.p * y.q - y.p * a.q;
    if (gap < 0) gap = -gap;
    return Fraction{std::move(gap), a.q};
}

// a.p y.q - y.p a.q: the sign of a - y, and the numerator of Distance.
Integer SignedGap(const Fraction& a, const Fraction& y) { return a.p * y.q - y.p * a.q; }

// The mirror image of a list or a fraction for a negative x.
Fraction Mirror(Fraction a, bool negative) { return negative ? Negate(std::move(a)) : std::move(a); }

Side MirrorSide(Side side, bool negative)
{
    if (!negative || side == Side::Either) return side;
    return side == Side::Below ? Side::Above : Side::Below;
}

// The largest j <= limit with base.q + j step.q <= N and base.p + j step.p
// <= M (base satisfies both, but for h_{-1} = 1/0 under M = 0).
Integer LargestStep(const Pair& base, const Pair& step, const Integer& limit, const Integer& maxDenominator,
                    const std::optional<Integer>& maxNumerator)
{
    // h_{-1} = 1/0 itself is out of a bound |p| <= 0: nothing on its run.
    if (maxNumerator && base.p > *maxNumerator) return 0;
    Integer j = limit;
    if (step.q > 0) j = std::min(j, Integer((maxDenominator - base.q) / step.q));
    if (maxNumerator && step.p > 0) j = std::min(j, Integer((*maxNumerator - base.p) / step.p));
    return j;
}

struct Bracket {
    std::optional<Fraction> lower;  // the largest allowed fraction <= y
    std::optional<Fraction> upper;  // the smallest allowed fraction >= y
};

// For y >= 0 under q <= N, p <= M (F2): walk the semiconvergents; the first
// run that the bounds cut at j < a_k ends with the pair (h_{k-2} + j h_{k-1},
// h_{k-1}), Farey neighbours around y whose mediant is out of bounds, so
// nothing allowed lies strictly between them.
Bracket BracketOf(const Fraction& y, const Integer& maxDenominator, const std::optional<Integer>& maxNumerator)
{
    Terms terms(y);
    Pair before{0, 1};  // h_{k-2}
    Pair last{1, 0};    // h_{k-1}
    Integer term;
    for (std::size_t k = 0; terms.Next(term); ++k) {
        const Integer j = LargestStep(before, last, term, maxDenominator, maxNumerator);
        if (j < term) {
            // j = 0 at k = 1 leaves h_{-1} = 1/0: nothing on that side.
            const Pair cutPair = Combine(before, j, last);
            std::optional<Fraction> cut;
            if (cutPair.q > 0) cut = ToFraction(cutPair);
            std::optional<Fraction> other;
            if (last.q > 0) other = ToFraction(last);
            if (k % 2 == 0) return Bracket{std::move(cut), std::move(other)};
            return Bracket{std::move(other), std::move(cut)};
        }
        Pair next = Combine(before, term, last);
        before = std::move(last);
        last = std::move(next);
    }
    return Bracket{y, y};  // y itself is allowed
}

}  // namespace

std::optional<Fraction> Best(const Fraction& x, const Bounds& bounds)
{
    const bool negative = Sign(x) < 0;
    const Bracket bracket = BracketOf(Abs(x), bounds.maxDenominator, bounds.maxNumerator);
    std::optional<Fraction> lower;
    std::optional<Fraction> upper;
    if (negative) {
        if (bracket.upper) lower = Negate(*bracket.upper);
        if (bracket.lower) upper = Negate(*bracket.lower);
    } else {
        lower = bracket.lower;
        upper = bracket.upper;
    }
    if (bounds.side == Side::Below) return lower;
    if (bounds.side == Side::Above) return upper;
    if (!lower) return upper;
    if (!upper) return lower;
    const int order = Compare(Distance(*lower, x), Distance(*upper, x));
    if (order < 0) return lower;
    if (order > 0) return upper;
    // A tie (or lower = upper = x): the smaller denominator, then the
    // smaller fraction.
    if (upper->q < lower->q) return upper;
    return lower;
}

FractionList BestAll(const Fraction& x, const Bounds& bounds)
{
    if (bounds.maxNumerator) throw std::invalid_argument("BestAll takes no bound on the numerator");
    const bool negative = Sign(x) < 0;
    const Fraction y = Abs(x);
    const Side side = MirrorSide(bounds.side, negative);
    Terms terms(y);
    Integer term;
    terms.Next(term);  // a0: every number has it
    FractionList list;
    std::optional<Fraction> best;  // the distance of the closest fraction so far, on the side asked for

    // gap = SignedGap(candidate, y).
    auto list1 = [&](Fraction candidate, const Integer& gap) {
        if (side == Side::Either && gap != 0) {
            // The fraction of the same denominator on the other side of y,
            // (p +- 1)/q: its gap is gap +- y.q, over the same q.
            const Integer rival = gap < 0 ? Integer(gap + y.q) : Integer(gap - y.q);
            if (abs(rival) <= abs(gap)) return true;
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
        const Fraction h0{term, 1};
        if (side != Side::Above || terms.Done()) {
            const Integer gap = SignedGap(h0, y);
            list1(h0, gap);
            best = Fraction{abs(gap), 1};
        }
    }
    Pair before{1, 0};   // h_{k-2} for k = 1
    Pair last{term, 1};  // h_{k-1}
    for (std::size_t k = 1; !list.cut && terms.Next(term); ++k) {
        const Integer jLast = LargestStep(before, last, term, bounds.maxDenominator, std::nullopt);
        const bool runSide = side == Side::Either || (side == Side::Below) == (k % 2 == 0);
        Integer jFirst = 1;
        if (!runSide) jFirst = (terms.Done() && jLast == term) ? jLast : jLast + 1;  // only y itself
        if (jFirst <= jLast) {
            // The first j in [jFirst, jLast] that is closer than the best so
            // far: the distances fall with j.
            auto distanceAt = [&](const Integer& j) { return Distance(ToFraction(Combine(before, j, last)), y); };
            auto beats = [&](const Integer& j) { return !best || Compare(distanceAt(j), *best) < 0; };
            if (beats(jLast)) {
                Integer low = jFirst;
                Integer high = jLast;
                while (low < high) {
                    const Integer middle = (low + high) / 2;
                    if (beats(middle)) {
                        high = middle;
                    } else {
                        low = middle + 1;
                    }
                }
                for (Integer j = low; j <= jLast; ++j) {
                    const Fraction candidate = ToFraction(Combine(before, j, last));
                    if (!list1(candidate, SignedGap(candidate, y))) break;
                }
                best = distanceAt(jLast);
            }
        }
        if (jLast < term) break;
        Pair next = Combine(before, term, last);
        before = std::move(last);
        last = std::move(next);
    }
    return list;
}

FractionList Convergents(const Fraction& x, const Bounds& bounds)
{
    const bool negative = Sign(x) < 0;
    const Fraction y = Abs(x);
    const Side side = MirrorSide(bounds.side, negative);
    Terms terms(y);
    FractionList list;
    Pair before{0, 1};
    Pair last{1, 0};
    Integer term;
    for (std::size_t k = 0; terms.Next(term); ++k) {
        Pair next = Combine(before, term, last);
        if (next.q > bounds.maxDenominator) break;
        if (bounds.maxNumerator && next.p > *bounds.maxNumerator) break;
        const bool exact = terms.Done();
        const bool onSide = side == Side::Either || exact || (side == Side::Below) == (k % 2 == 0);
        if (onSide) {
            if (list.fractions.size() == kMaxListLength) {
                list.cut = true;
                break;
            }
            list.fractions.push_back(Mirror(ToFraction(next), negative));
        }
        before = std::move(last);
        last = std::move(next);
    }
    return list;
}

FractionList Semiconvergents(const Fraction& x, const Bounds& bounds)
{
    const bool negative = Sign(x) < 0;
    const Fraction y = Abs(x);
    const Side side = MirrorSide(bounds.side, negative);
    Terms terms(y);
    Integer term;
    terms.Next(term);  // a0
    FractionList list;
    auto add = [&](const Pair& pair) {
        if (list.fractions.size() == kMaxListLength) {
            list.cut = true;
            return false;
        }
        list.fractions.push_back(Mirror(ToFraction(pair), negative));
        return true;
    };
    // h_0, then the runs: by increasing q, and at q = 1 a0 before a0 + 1.
    const Pair h0{term, 1};
    if (bounds.maxNumerator && h0.p > *bounds.maxNumerator) return list;
    if (side != Side::Above || terms.Done()) add(h0);
    Pair before{1, 0};
    Pair last = h0;
    for (std::size_t k = 1; !list.cut && terms.Next(term); ++k) {
        const Integer jLast = LargestStep(before, last, term, bounds.maxDenominator, bounds.maxNumerator);
        const bool runSide = side == Side::Either || (side == Side::Below) == (k % 2 == 0);
        Integer jFirst = 1;
        if (!runSide) jFirst = (terms.Done() && jLast == term) ? jLast : jLast + 1;
        for (Integer j = jFirst; j <= jLast; ++j) {
            if (!add(Combine(before, j, last))) break;
        }
        if (jLast < term) break;
        Pair next = Combine(before, term, last);
        before = std::move(last);
        last = std::move(next);
    }
    return list;
}

Fraction Simplest(const Fraction& x, const Fraction& tolerance, Side side)
{
    if (Sign(tolerance) < 0) throw std::invalid_argument("negative tolerance");
    // x - t and x + t as pairs that are never reduced: the steps below
    // need no lowest terms, and a gcd of the sum's size (x and t of 10,000
    // digits each) would cost more than the whole walk.
    const Integer crossX = x.p * tolerance.q;
    const Integer crossT = tolerance.p * x.q;
    const Integer common = x.q * tolerance.q;
    Fraction lo = side == Side::Above ? x : Fraction{crossX - crossT, common};
    Fraction hi = side == Side::Below ? x : Fraction{crossX + crossT, common};
    if (Sign(lo) <= 0 && Sign(hi) >= 0) return Fraction{0, 1};
    const bool negative = Sign(hi) < 0;
    if (negative) {
        Fraction flipped = Negate(std::move(lo));
        lo = Negate(std::move(hi));
        hi = std::move(flipped);
    }
    // 0 < lo <= hi, as lowN/lowD <= highN/highD: integer pairs that are
    // never reduced, so each step is one division, as in Euclid's
    // algorithm. The terms of the answer's continued fraction are folded
    // into its convergents as they come.
    Integer lowN = std::move(lo.p);
    Integer lowD = std::move(lo.q);
    Integer highN = std::move(hi.p);
    Integer highD = std::move(hi.q);
    Pair before{0, 1};
    Pair last{1, 0};
    for (;;) {
        Integer floor;
        Integer rest;
        divide_qr(lowN, lowD, floor, rest);
        const Integer ceiling = rest == 0 ? floor : Integer(floor + 1);
        if (ceiling * highD <= highN) {
            const Pair answer = Combine(before, ceiling, last);
            return Mirror(Fraction{answer.p, answer.q}, negative);
        }
        // lo and hi lie strictly between floor and floor + 1: go on with
        // [1/(hi - floor), 1/(lo - floor)].
        Pair next = Combine(before, floor, last);
        before = std::move(last);
        last = std::move(next);
        Integer newLowN = highD;
        Integer newLowD = highN - floor * highD;
        highN = std::move(lowD);
        highD = std::move(rest);  // lowN - floor * lowD
        lowN = std::move(newLowN);
        lowD = std::move(newLowD);
    }
}

Fraction Grid(const Fraction& x, const Integer& denominator, Side side)
{
    if (denominator < 1) throw std::invalid_argument("grid denominator below 1");
    // x * D = n / q: floor f and remainder r (0 <= r < q).
    const Integer scaled = x.p * denominator;
    Integer f = FloorDivide(scaled, x.q);
    const Integer r = scaled - f * x.q;
    Integer k = f;
    if (side == Side::Above && r > 0) k = f + 1;
    if (side == Side::Either) {
        const Integer twice = 2 * r;
        if (twice > x.q || (twice == x.q && (f % 2) != 0)) k = f + 1;
    }
    return MakeFraction(std::move(k), denominator);
}

bool WithinHurwitzBound(const Fraction& x, const Fraction& c)
{
    // x = n/d, c = p/q: q |q x - p| = q |q n - p d| / d, and
    // 5 (q |q n - p d|)^2 < d^2.
    const Integer gap = c.q * (c.q * x.p - c.p * x.q);
    return 5 * gap * gap < x.q * x.q;
}

FractionList HurwitzList(const Fraction& x, const Bounds& bounds)
{
    if (bounds.maxNumerator || bounds.side != Side::Either) {
        throw std::invalid_argument("HurwitzList takes no bound on the numerator and no side");
    }
    FractionList list;
    for (Fraction& c : Convergents(x, bounds).fractions) {
        if (WithinHurwitzBound(x, c)) list.fractions.push_back(std::move(c));
    }
    return list;
}

}  // namespace rationary::exact
