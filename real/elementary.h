// The constants and elementary functions on intervals, rigorous: each
// result contains the function's value at every number of the argument's
// interval.
//
// Contract, for every function here:
//  - The precision p is the context's (2 .. kMaxPrecision bits). Results
//    have ends of at most p bits.
//  - Error bound, a point argument x (Lo() == Hi()): the result's width is
//    at most 2^(3-p) * |f(x)|, and a result that is exactly known (sin 0,
//    ln 1, exp 0, sqrt 9/4, the roots below of a perfect power) is that
//    point. Proof: the value is computed at a working precision q = p + g
//    with every step an outward-rounded interval operation (interval.h) and
//    every truncated series' remainder added as an interval, as each
//    function's note below bounds it; the result at q is accepted only when
//    it is at most 2^-(p+1) * (its least |x|) wide, else g is doubled and
//    32 added, up to four times. Rounding both ends outwards to p bits then
//    moves each by less than 2^(1-p) of its magnitude, so the width is below
//    (2^-(p+1) + 2 * 2^(1-p)) * (1 + 2^-p) * |f(x)| < 2^(3-p) * |f(x)|.
//    Where the four raises do not reach the width (never met in the tests),
//    the wider enclosure is returned: it is still rigorous.
//  - An interval argument: the function's exact range over the interval
//    lies inside the result; for a monotone function (and cosh, sin and cos,
//    which take their extremes where the interval holds one), each end is
//    the point value of an end of the argument, so the result exceeds the
//    exact range by at most 2^(3-p) * (|f(lo)| + |f(hi)|).
//  - Domain: DomainError with Verdict::kOutside when no number of the
//    argument lies in the domain (ln [-2, -1], asin 2, sqrt -1, atan2(0, 0)),
//    Verdict::kUndecided when some may not, or a pole or a jump may lie in it
//    (ln [-1, 1], tan of an interval holding pi/2, atan2(y, x) with x < 0 and
//    y holding 0 in its inside): a higher precision may decide that one.
//  - Magnitude: a result beyond 2^+-kMaxExponent throws MagnitudeError
//    naming the function before any large computation ("exp: the result
//    exceeds 2^67108864": exp(exp(100)) is refused at once). sin, cos and tan
//    take arguments below 2^kMaxTrigonometricBits in magnitude (their
//    reduction by pi/2 needs pi to as many bits).
//  - No state between calls but the context's cache of constants, which
//    changes no result: a constant at a given working precision is the same
//    whether it was cached or not. A context is for one thread at a time.
//
// Worked examples (p = 64, as intervals printed by IntervalText):
//   Context c(64);
//   Pi(c)                   [3622009729038561421*2^-60, 14488038916154245685*2^-62]
//                           (3.14159265358979323829... to 3.14159265358979323851...)
//   Sqrt(Interval(2), c)    [3260954456333195553*2^-61, 13043817825332782213*2^-63]
//   Sin(Interval(355), c)   [-9110571772968143479*2^-78, -18221143545936286957*2^-79]
//                           (-0.0000301443533594884492...), as tight as sin 1
//   Ln(Interval(0), c)     throws DomainError "ln: the argument is not positive"
//   Sqrt(Interval(Dyadic(9, -2)), c)   the point 3*2^-1
//   Exp(Exp(Interval(100), c), c)      throws MagnitudeError
#pragma once

#include "real/interval.h"

#include <map>

namespace rationary::real {

constexpr std::int64_t kMaxTrigonometricBits = std::int64_t{1} << 18;

class Context {
public:
    explicit Context(std::int64_t precision);  // PrecisionError outside 2 .. kMaxPrecision
    std::int64_t Precision() const { return precision_; }
    void SetPrecision(std::int64_t precision);

    // The constants enclosed at exactly q working bits (q >= 2), cached.
    //  pi: Machin's 16 atan(1/5) - 4 atan(1/239), each series summed in
    //    integers scaled by 2^w, w = q + 16 + 2 * (bits of q); the scaled
    //    terms floor(floor(2^w / n^(2k+1)) / (2k+1)) are each below the exact
    //    ones by less than 3, the series stops at the first power that is 0,
    //    whose exact value is below 2, so the alternating tail is below 2:
    //    N terms are within 3N + 3 of the sum, and pi within 16 (3 N5 + 3) +
    //    4 (3 N239 + 3) units of 2^-w, which is the interval's half-width.
    //  ln 2: 2 atanh(1/3), the same integer sum with positive terms, whose
    //    tail is below 2 * 9/8.
    //  e: the sum of 1/k!, floor(prev / k) within 2 of each exact scaled term,
    //    the tail below 4 once a term is 0.
    const Interval& Pi(std::int64_t q);
    const Interval& Ln2(std::int64_t q);
    const Interval& E(std::int64_t q);

private:
    std::int64_t precision_;
    std::map<std::int64_t, Interval> pi_, ln2_, e_;
};

// The constants at the context's precision. phi = (1 + sqrt 5) / 2,
// tau = 2 pi.
Interval Pi(Context& c);
Interval Tau(Context& c);
Interval E(Context& c);
Interval Phi(Context& c);
Interval Ln2(Context& c);

// Roots. sqrt, cbrt and root(x, n) for n <= 64 are correctly rounded at
// each end (dyadic.h: the integer root of the mantissa shifted to 2p bits),
// so a perfect power's root is exact; root(x, n) for n > 64 is
// exp(ln(x) / n). Odd roots take negative numbers; even ones refuse them.
// n must be >= 1 (DomainError otherwise). The errors name "sqrt", "cbrt" or
// "root".
Interval Sqrt(const Interval& x, Context& c);
Interval Cbrt(const Interval& x, Context& c);
Interval Root(const Interval& x, const Integer& n, Context& c);

// x^(a/b) for b >= 1: root(x, b)^a, so negative x with an odd b is taken
// (8^(2/3) = 4, (-8)^(1/3) = -2) and refused with an even b (after
// reduction of a/b). x^y for a real y: x^n for an integer point y, else
// exp(y ln x) for x > 0, 0 for x = 0 and y > 0.
Interval PowerRational(const Interval& x, const Integer& a, const Integer& b, Context& c);
Interval Power(const Interval& x, const Interval& y, Context& c);

// exp: x = k ln 2 + r, |r| <= 0.35 or so (ln 2 to the bits that k needs),
// t = r / 2^s with |t| <= 2^-4 at least, the Taylor series of exp t up to
// the first term T with |T| < 2^-(q+2), whose remainder is at most 2 |T| *
// |t| / (j + 1) <= |T| (|t| <= 1/2), then squared s times and scaled by
// 2^k, with s extra bits for the squarings' growth of the relative error.
Interval Exp(const Interval& x, Context& c);
// ln: x = 2^t f with 3/4 < f <= 3/2, ln x = t ln 2 + ln f. Up to 1,024
// working bits ln f = 2 atanh u, u = (f - 1) / (f + 1), |u| <= 1/5, the
// series of u^(2j+1) / (2j+1) up to a power P below 2^-(q+2) of u, whose
// tail is at most |P| u^2 / (1 - u^2) <= |P|. Above: y close to ln f by
// Newton's steps on exp (no rigour needed there), then d = f exp(-y) - 1
// enclosed, and ln f = y + ln(1 + d) in y + [d - d^2, d], which holds for
// d >= -1/2. For t = 0 the working precision gains the bits of 1/|f - 1|,
// so ln(1 + 2^-50) is as tight as ln 3.
Interval Ln(const Interval& x, Context& c);
// log2, log10 and log(x, b) = ln x / ln b; log2 of a power of two is exact.
// The base must be positive and not 1.
Interval Log2(const Interval& x, Context& c);
Interval Log10(const Interval& x, Context& c);
Interval Log(const Interval& x, const Interval& base, Context& c);

// sin, cos: x = k pi/2 + r, with pi to the bits of x and more until r is
// known to q bits relative to itself (so sin(355) is as tight as sin(1)),
// h = r / 2^s, the alternating Taylor series of sin h and cos h up to a term
// below 2^-(q+2) of h resp. 1 (the tail of an alternating series of
// decreasing terms is at most its first term), then s doublings
// (sin 2a = 2 sin a cos a, cos 2a = 1 - 2 sin^2 a) with 2s extra bits.
// tan = sin / cos.
Interval Sin(const Interval& x, Context& c);
Interval Cos(const Interval& x, Context& c);
Interval Tan(const Interval& x, Context& c);
// atan: for |x| > 1, pi/2 - atan(1/|x|). Up to 1,024 working bits, s
// halvings atan v = 2 atan(v / (1 + sqrt(1 + v^2))), each at least halving
// v, and the alternating series of atan up to a power below 2^-(q+2) of v
// (its tail is at most the next term). Above: y close to atan v by Newton's
// steps (no rigour needed there), d = (v cos y - sin y) / (cos y + v sin y)
// = tan(atan v - y) enclosed, and atan v in y + d +- |d|^3, as
// |atan d - d| <= |d|^3 / 3 for |d| <= 1.
// asin x = atan(x / sqrt(1 - x^2)) or pi/2 - atan(sqrt(1 - x^2) / x) for
// x^2 > 1/2, with 1 - x^2 exact; acos alike, never as the difference of two
// close numbers (acos(1 - 2^-60) is as tight as acos 0).
Interval Atan(const Interval& x, Context& c);
Interval Asin(const Interval& x, Context& c);
Interval Acos(const Interval& x, Context& c);
// atan2(y, x) in (-pi, pi], atan2(0, x < 0) = pi.
Interval Atan2(const Interval& y, const Interval& x, Context& c);
// sinh, cosh, tanh from exp at the bits of 1/|x| more (no cancellation
// lost); sinh x in [x, x + x^3] for |x| < 2^-(q/2 + 2); 1 - tanh x is below
// 2^(1 - 2x) for x >= q + 4, so tanh 10^9 is [1 - 2^(1-2(q+4)), 1] at once.
Interval Sinh(const Interval& x, Context& c);
Interval Cosh(const Interval& x, Context& c);
Interval Tanh(const Interval& x, Context& c);

}  // namespace rationary::real
