/*
 * Implements outward-rounded interval arithmetic on dyadic ends. Each operation computes its ends
 * from the operands' ends, exactly or with directed rounding, then rounds the lower end down and
 * the upper end up, so the result always encloses the exact range. Power first rejects results
 * outside the exponent range using cheap bounds on log2, then raises each end by repeated squaring
 * with every step rounded in that end's direction. Undefined cases throw DomainError with a
 * verdict: kOutside when every number fails, kUndecided when only some may.
 */
#include "real/interval.h"

#include <array>
#include <utility>

namespace rationary::real {

DomainError::DomainError(Verdict verdict, const std::string& function, const std::string& why)
    : std::domain_error(function + ": " + why), verdict_(verdict), function_(function)
{
}

DomainError::DomainError(Verdict verdict, const std::string& function, const std::string& message, WholeMessage)
    : std::domain_error(message), verdict_(verdict), function_(function)
{
}

Interval::Interval(Dyadic lo, Dyadic hi) : lo_(std::move(lo)), hi_(std::move(hi))
{
    // Every constructed interval keeps lo <= hi; the other operations rely on this when they pick
    // ends.
    if (hi_ < lo_) throw std::invalid_argument("Interval: the lower end lies above the upper end");
}

Interval FromRational(const Integer& num, const Integer& den, std::int64_t p)
{
    return Interval(real::FromRational(num, den, p, Rounding::kDown), real::FromRational(num, den, p, Rounding::kUp));
}

Dyadic Width(const Interval& x) { return SubtractExact(x.Hi(), x.Lo()); }

// The sum is rounded down and then halved exactly by Ldexp, so the midpoint never lies above the
// true one.
Dyadic Midpoint(const Interval& x, std::int64_t p) { return Ldexp(Add(x.Lo(), x.Hi(), p + 1, Rounding::kDown), -1); }

Dyadic MaxAbs(const Interval& x) { return Max(Abs(x.Lo()), Abs(x.Hi())); }

Dyadic MinAbs(const Interval& x)
{
    if (x.ContainsZero()) return Dyadic();
    return Min(Abs(x.Lo()), Abs(x.Hi()));
}

Interval Hull(const Interval& a, const Interval& b) { return Interval(Min(a.Lo(), b.Lo()), Max(a.Hi(), b.Hi())); }

Interval RoundOut(const Interval& x, std::int64_t p)
{
    return Interval(Round(x.Lo(), p, Rounding::kDown), Round(x.Hi(), p, Rounding::kUp));
}

bool RelativeWidthAtMost(const Interval& x, std::int64_t q)
{
    // A point passes even when it is 0, before the zero test below refuses every other interval
    // holding 0.
    if (x.IsPoint()) return true;
    if (x.ContainsZero()) return false;
    const Dyadic width = Width(x);
    const Dyadic least = MinAbs(x);
    // TopBit t places a value in [2^t, 2^(t+1)); when the two top bits differ by two or more the
    // answer follows from them alone. Example: width 2^-10, q = 8, least 3 gives left -2 and right
    // 1, so the result is true with no multiplication.
    const std::int64_t left = width.TopBit() + q, right = least.TopBit();
    if (left > right + 1) return false;
    if (left < right - 1) return true;
    return Ldexp(width, q) <= least;
}

Interval Negate(const Interval& x) { return Interval(Negate(x.Hi()), Negate(x.Lo())); }

Interval Abs(const Interval& x)
{
    if (x.Lo().Sign() >= 0) return x;
    if (x.Hi().Sign() <= 0) return Negate(x);
    // Across zero the least magnitude is 0 and the greatest is the larger end's.
    return Interval(Dyadic(), MaxAbs(x));
}

Interval Ldexp(const Interval& x, std::int64_t n) { return Interval(Ldexp(x.Lo(), n), Ldexp(x.Hi(), n)); }

Interval Add(const Interval& a, const Interval& b, std::int64_t p)
{
    return Interval(Add(a.Lo(), b.Lo(), p, Rounding::kDown), Add(a.Hi(), b.Hi(), p, Rounding::kUp));
}

Interval Subtract(const Interval& a, const Interval& b, std::int64_t p)
{
    return Interval(Subtract(a.Lo(), b.Hi(), p, Rounding::kDown), Subtract(a.Hi(), b.Lo(), p, Rounding::kUp));
}

Interval Multiply(const Interval& a, const Interval& b, std::int64_t p)
{
    // Both points: one exact product, rounded each way, gives a point when it fits in p bits.
    if (a.IsPoint() && b.IsPoint()) {
        const Dyadic exact = MultiplyExact(a.Lo(), b.Lo());
        return Interval(Round(exact, p, Rounding::kDown), Round(exact, p, Rounding::kUp));
    }
    // The ends are products of the operands' ends: the four exact products,
    // compared exactly, the least rounded down and the greatest up.
    const std::array<Dyadic, 4> products = {MultiplyExact(a.Lo(), b.Lo()), MultiplyExact(a.Lo(), b.Hi()),
                                            MultiplyExact(a.Hi(), b.Lo()), MultiplyExact(a.Hi(), b.Hi())};
    const Dyadic* least = &products[0];
    const Dyadic* greatest = &products[0];
    for (const Dyadic& product : products) {
        if (product < *least) least = &product;
        if (*greatest < product) greatest = &product;
    }
    return Interval(Round(*least, p, Rounding::kDown), Round(*greatest, p, Rounding::kUp));
}

Interval Square(const Interval& a, std::int64_t p)
{
    // Taking the magnitude first keeps the square non-negative: [-1, 2] gives [0, 4], where
    // Multiply would give [-2, 4].
    const Interval magnitude = Abs(a);
    return Interval(Multiply(magnitude.Lo(), magnitude.Lo(), p, Rounding::kDown),
                    Multiply(magnitude.Hi(), magnitude.Hi(), p, Rounding::kUp));
}

Interval Divide(const Interval& a, const Interval& b, std::int64_t p)
{
    if (b.ContainsZero()) {
        if (b.IsPoint()) throw DomainError(Verdict::kOutside, "/", "division by zero");
        throw DomainError(Verdict::kUndecided, "/", "the divisor may be zero at this precision");
    }
    // A negative divisor reduces to a positive one: a / b = -(a / -b).
    if (b.Sign() < 0) return Negate(Divide(a, Negate(b), p));
    // b > 0: the quotient grows with a and, for a of either sign, lies
    // furthest out where b is least.
    const Dyadic& lowDivisor = a.Lo().Sign() >= 0 ? b.Hi() : b.Lo();
    const Dyadic& highDivisor = a.Hi().Sign() >= 0 ? b.Lo() : b.Hi();
    return Interval(Divide(a.Lo(), lowDivisor, p, Rounding::kDown), Divide(a.Hi(), highDivisor, p, Rounding::kUp));
}

namespace {

// |d|^n (d >= 0, n >= 1) with every step rounded in the direction r at q
// bits: each step is monotone in its operands, so the result lies on the
// side r of the exact power.
Dyadic PowerOfMagnitude(const Dyadic& d, Integer n, std::int64_t q, Rounding r)
{
    // Binary powering over the bits of n. For n = 5 (binary 101): result = d, base = d^2, then
    // base = d^4, and result = d^5.
    Dyadic result(1);
    Dyadic base = d;
    for (;;) {
        if ((n & 1) != 0) result = Multiply(result, base, q, r);
        n >>= 1;
        if (n.is_zero()) return result;
        base = Multiply(base, base, q, r);
    }
}

std::int64_t BitsOf(const Integer& n)
{
    return n.is_zero() ? 0 : static_cast<std::int64_t>(boost::multiprecision::msb(n)) + 1;
}

}  // namespace

Interval Power(const Interval& x, const Integer& n, std::int64_t p)
{
    // n = 0 yields 1 for any x, including an x that holds 0.
    if (n.is_zero()) return Interval(1);
    if (n.sign() < 0) {
        if (x.ContainsZero()) {
            if (x.IsPoint()) throw DomainError(Verdict::kOutside, "^", "a negative power of zero");
            throw DomainError(Verdict::kUndecided, "^", "a negative power of a number that may be zero");
        }
        const Integer m = -n;
        // The positive power gets extra bits so that the division's own rounding dominates the
        // error.
        return Divide(Interval(1), Power(x, m, p + BitsOf(m) + 4), p);
    }
    if (n == 1) return RoundOut(x, p);
    const Dyadic greatest = MaxAbs(x), least = MinAbs(x);
    if (greatest.IsZero()) return x;
    // Both magnitudes equal to 1 means x is the point 1 or -1, so the power is x or 1 exactly.
    if (greatest == Dyadic(1) && least == Dyadic(1)) return (n & 1) != 0 ? x : Interval(1);
    const std::string tooLarge = "^: the power's magnitude leaves the range 2^-" + std::to_string(kMaxExponent) +
                                 " .. 2^" + std::to_string(kMaxExponent);
    // log2 |x|^n from above (for the largest |x|) and below (the least):
    // log2 g <= top + 1, and for 1 <= g < 2, log2 g <= 2 (g - 1); for
    // 1/2 <= l < 1, -log2 l <= 3 (1 - l) (ln(1/l) <= (1 - l) / l).
    const Dyadic limit(kMaxExponent);
    const Dyadic count(n, 0);
    // For g with top bit t >= 1, log2 g^n <= n (t + 1). The check uses this bound, so it may
    // refuse a power slightly inside the range.
    if (greatest.TopBit() >= 1 && n * (greatest.TopBit() + 1) > kMaxExponent) throw MagnitudeError(tooLarge);
    if (greatest.TopBit() == 0 && MultiplyExact(count, Ldexp(SubtractExact(greatest, Dyadic(1)), 1)) > limit) {
        throw MagnitudeError(tooLarge);
    }
    // A least magnitude below 1/2 with top bit t satisfies -log2 l^n <= n (-t).
    if (!least.IsZero() && least.TopBit() < -1 && n * (-least.TopBit()) > kMaxExponent) throw MagnitudeError(tooLarge);
    if (!least.IsZero() && least.TopBit() == -1 &&
        MultiplyExact(count, MultiplyExact(Dyadic(3), SubtractExact(Dyadic(1), least))) > limit) {
        throw MagnitudeError(tooLarge);
    }
    // Guard bits grow with the length of n. For n = 5, BitsOf gives 3, so q = p + 10.
    const std::int64_t q = p + 2 * BitsOf(n) + 4;
    Dyadic lo, hi;
    if ((n & 1) == 0) {
        // For an even n the power depends only on magnitude: the least magnitude gives the lower
        // end, 0 when x holds 0.
        lo = least.IsZero() ? Dyadic() : PowerOfMagnitude(least, n, q, Rounding::kDown);
        hi = PowerOfMagnitude(greatest, n, q, Rounding::kUp);
    } else {
        auto end = [&](const Dyadic& d, Rounding r) {
            if (d.Sign() >= 0) return d.IsZero() ? d : PowerOfMagnitude(d, n, q, r);
            // An odd power is monotone. A negative end's power is the negated power of its
            // magnitude rounded the opposite way, so the lower end still rounds down.
            return Negate(PowerOfMagnitude(Abs(d), n, q, Opposite(r)));
        };
        lo = end(x.Lo(), Rounding::kDown);
        hi = end(x.Hi(), Rounding::kUp);
    }
    return RoundOut(Interval(std::move(lo), std::move(hi)), p);
}

std::string IntervalText(const Interval& x) { return "[" + DyadicText(x.Lo()) + ", " + DyadicText(x.Hi()) + "]"; }

}  // namespace rationary::real
