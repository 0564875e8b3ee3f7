// Closed intervals [lo, hi] with dyadic endpoints, and their arithmetic
// rounded outwards at a precision in bits.
//
// Contract:
//  - An Interval stands for one real number known to lie in [Lo(), Hi()];
//    Lo() <= Hi() always. A point interval (Lo() == Hi()) is that number
//    exactly.
//  - Every operation at precision p returns an interval that contains the
//    exact result for every choice of the operands' numbers within their
//    intervals ("outward rounding"): its lower end rounded downwards, its
//    upper end upwards, each to p bits. Error bound: each end is the exact
//    end of the result's range, rounded once to p bits, so the width
//    exceeds the exact range's by at most 2^(1-p) * (|lo| + |hi|) of the
//    result.
//  - An operation that is not defined for some numbers of its operands
//    throws DomainError, saying whether that holds for all of them
//    (Verdict::kOutside: 1 / [0, 0]) or only maybe (Verdict::kUndecided:
//    1 / [-1, 1], which a higher precision might narrow to a decision).
//  - Nothing here keeps state between calls.
//
// Worked example:
//   Interval third = Divide(Interval(1), Interval(3), 8);  // [85*2^-8, 171*2^-9]
//   Multiply(third, Interval(3), 8) is [255*2^-8, 513*2^-9]: 1 lies inside.
#pragma once

#include "real/dyadic.h"

#include <string>

namespace rationary::real {

enum class Verdict {
    kUndecided,  // some numbers of the interval may lie outside the domain
    kOutside,    // every number of the interval lies outside the domain
};

// "ln: the argument is not positive", "ln: the argument may not be positive
// at this precision": the function's name first, then what holds.
class DomainError : public std::domain_error {
public:
    DomainError(Verdict verdict, const std::string& function, const std::string& why);
    // With the whole message given, for a caller that says more (where).
    struct WholeMessage {};
    DomainError(Verdict verdict, const std::string& function, const std::string& message, WholeMessage);
    Verdict Kind() const { return verdict_; }
    const std::string& Function() const { return function_; }

private:
    Verdict verdict_;
    std::string function_;
};

class Interval {
public:
    Interval() = default;                                   // the point 0
    Interval(long long value) : Interval(Dyadic(value)) {}  // NOLINT: integers are intervals
    explicit Interval(Dyadic point) : lo_(point), hi_(std::move(point)) {}
    // lo <= hi (std::invalid_argument otherwise).
    Interval(Dyadic lo, Dyadic hi);

    const Dyadic& Lo() const { return lo_; }
    const Dyadic& Hi() const { return hi_; }
    bool IsPoint() const { return lo_ == hi_; }
    bool Contains(const Dyadic& x) const { return lo_ <= x && x <= hi_; }
    bool Contains(const Interval& x) const { return lo_ <= x.lo_ && x.hi_ <= hi_; }
    bool ContainsZero() const { return lo_.Sign() <= 0 && hi_.Sign() >= 0; }
    // 1 or -1 when every number of the interval is positive or negative,
    // else 0 (the interval holds 0).
    int Sign() const { return lo_.Sign() > 0 ? 1 : (hi_.Sign() < 0 ? -1 : 0); }

    friend bool operator==(const Interval&, const Interval&) = default;

private:
    Dyadic lo_, hi_;
};

// The point p/q (q != 0) enclosed at p bits (a point when it is dyadic and
// fits).
Interval FromRational(const Integer& num, const Integer& den, std::int64_t p);

// hi - lo, exact.
Dyadic Width(const Interval& x);
// (lo + hi) / 2 rounded to p bits (inside the interval).
Dyadic Midpoint(const Interval& x, std::int64_t p);
// max(|lo|, |hi|) and the least |x| over the interval (0 if it holds 0).
Dyadic MaxAbs(const Interval& x);
Dyadic MinAbs(const Interval& x);
// The smallest interval that holds both.
Interval Hull(const Interval& a, const Interval& b);
// Both ends rounded outwards to p bits.
Interval RoundOut(const Interval& x, std::int64_t p);
// Whether the interval is at most 2^-q * (its least |x|) wide: its numbers
// agree to about q bits (a point always; an interval holding 0 never).
bool RelativeWidthAtMost(const Interval& x, std::int64_t q);

Interval Negate(const Interval& x);
Interval Abs(const Interval& x);
Interval Ldexp(const Interval& x, std::int64_t n);  // exact
Interval Add(const Interval& a, const Interval& b, std::int64_t p);
Interval Subtract(const Interval& a, const Interval& b, std::int64_t p);
Interval Multiply(const Interval& a, const Interval& b, std::int64_t p);
Interval Square(const Interval& a, std::int64_t p);  // tighter than a * a when a holds 0
// DomainError ("/") when b holds 0.
Interval Divide(const Interval& a, const Interval& b, std::int64_t p);
// x^n for any integer n: each end is the power of an end computed with every
// step rounded in its direction at p + 2 * (bits of |n|) + 4 bits, so it lies
// within (2 log2|n| + 2) roundings of that precision of the exact end before
// the last rounding to p bits. MagnitudeError before any work when the
// result would leave the exponent range; DomainError ("^") for n < 0 and x
// holding 0.
Interval Power(const Interval& x, const Integer& n, std::int64_t p);

// "[lo, hi]" in exact decimals; for tests and messages.
std::string IntervalText(const Interval& x);

}  // namespace rationary::real
