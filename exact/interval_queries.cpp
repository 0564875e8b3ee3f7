#include "interval_queries.h"

namespace rationary::exact {

namespace {

Fraction Midpoint(const Enclosure& x) { return Multiply(Add(x.lo, x.hi), Fraction{1, 2}); }
Fraction HalfWidth(const Enclosure& x) { return Multiply(Subtract(x.hi, x.lo), Fraction{1, 2}); }

// The fraction with the smallest denominator in [lo, hi].
Fraction SimplestInside(const Enclosure& x) { return Simplest(Midpoint(x), HalfWidth(x), Side::Either); }

// A fraction named in a reason: its text, or, past a few hundred digits
// (a number larger than the precision resolves to a unit), its length
// alone: the digits would cost more than the query, and say nothing.
std::string Named(const Fraction& f)
{
    constexpr unsigned kLongest = 700;  // bits, about 210 digits
    const unsigned pBits = f.p == 0 ? 0 : static_cast<unsigned>(msb(abs(f.p))) + 1;
    const unsigned qBits = static_cast<unsigned>(msb(f.q)) + 1;
    if (pBits + qBits <= kLongest) return ValueText(f);
    // bits * log10(2), one less or one more than the count of digits.
    const auto digits = [](unsigned bits) { return static_cast<unsigned long long>(bits * 0.30103) + 1; };
    std::string out = "a fraction of about " + std::to_string(digits(pBits));
    if (f.q != 1) out += " / " + std::to_string(digits(qBits));
    return out + " digits";
}

std::string MayBe(const Enclosure& x) { return "may be exactly " + Named(SimplestInside(x)); }

// Whether no fraction with a denominator <= bound lies in [lo, hi].
bool ClearOf(const Enclosure& x, const Integer& bound) { return SimplestInside(x).q > bound; }

template <typename T>
Decision<T> Answer(T value)
{
    Decision<T> d;
    d.answer = std::move(value);
    return d;
}

template <typename T>
Decision<T> Undecided(std::string why)
{
    Decision<T> d;
    d.undecided = std::move(why);
    return d;
}

}  // namespace

Fraction FromDyadic(const real::Dyadic& d)
{
    if (d.Exponent() >= 0) {
        Integer n = d.Mantissa();
        n <<= static_cast<unsigned>(d.Exponent());
        return FromInteger(std::move(n));
    }
    // The mantissa is odd (Dyadic's form), so m / 2^-e is in lowest terms
    // as it stands: no gcd, which for a denominator of 2^160000 cost seconds.
    Integer denominator = 1;
    denominator <<= static_cast<unsigned>(-d.Exponent());
    return Fraction{d.Mantissa(), std::move(denominator)};
}

Enclosure FromInterval(const real::Interval& x) { return Enclosure{FromDyadic(x.Lo()), FromDyadic(x.Hi())}; }

Decision<std::optional<Fraction>> DecideBest(const Enclosure& x, const Bounds& bounds)
{
    std::optional<Fraction> low = Best(x.lo, bounds), high = Best(x.hi, bounds);
    if (low == high) return Answer(std::move(low));
    return Undecided<std::optional<Fraction>>(MayBe(x));
}

Decision<FractionList> DecideBestAll(const Enclosure& x, const Bounds& bounds)
{
    Integer limit = bounds.maxDenominator * bounds.maxDenominator;
    limit <<= 1;
    if (!ClearOf(x, limit)) return Undecided<FractionList>(MayBe(x));
    return Answer(BestAll(x.lo, bounds));
}

Decision<FractionList> DecideConvergents(const Enclosure& x, const Bounds& bounds)
{
    // Up to twice the bound: whether the last convergent within the bounds
    // is followed by another one turns on a fraction beyond them (header).
    if (!ClearOf(x, Integer(bounds.maxDenominator * 2))) return Undecided<FractionList>(MayBe(x));
    return Answer(Convergents(x.lo, bounds));
}

Decision<FractionList> DecideSemiconvergents(const Enclosure& x, const Bounds& bounds)
{
    if (!ClearOf(x, bounds.maxDenominator)) return Undecided<FractionList>(MayBe(x));
    return Answer(Semiconvergents(x.lo, bounds));
}

Decision<Fraction> DecideSimplest(const Enclosure& x, const Fraction& tolerance, Side side)
{
    // The windows of every number of the interval lie between these two.
    const Fraction half = HalfWidth(x);
    if (Compare(tolerance, half) < 0) return Undecided<Fraction>(MayBe(x));
    Fraction inner, outer;
    switch (side) {
        case Side::Either:
            inner = Simplest(Midpoint(x), Subtract(tolerance, half), Side::Either);
            outer = Simplest(Midpoint(x), Add(tolerance, half), Side::Either);
            break;
        case Side::Below:  // [x - T, x]: inner [hi - T, lo], outer [lo - T, hi]
            inner = Simplest(x.lo, Subtract(tolerance, Multiply(half, Fraction{2, 1})), Side::Below);
            outer = Simplest(x.hi, Add(tolerance, Multiply(half, Fraction{2, 1})), Side::Below);
            break;
        case Side::Above:  // [x, x + T]: inner [hi, lo + T], outer [lo, hi + T]
            inner = Simplest(x.hi, Subtract(tolerance, Multiply(half, Fraction{2, 1})), Side::Above);
            outer = Simplest(x.lo, Add(tolerance, Multiply(half, Fraction{2, 1})), Side::Above);
            break;
    }
    if (Sign(Subtract(tolerance, Multiply(half, Fraction{2, 1}))) < 0 && side != Side::Either) {
        return Undecided<Fraction>(MayBe(x));
    }
    if (inner == outer) return Answer(std::move(inner));
    return Undecided<Fraction>(MayBe(x));
}

Decision<Fraction> DecideGrid(const Enclosure& x, const Integer& denominator, Side side)
{
    Fraction low = Grid(x.lo, denominator, side), high = Grid(x.hi, denominator, side);
    if (low == high) return Answer(std::move(low));
    return Undecided<Fraction>(MayBe(x) + ", between " + Named(low) + " and " + Named(high));
}

Decision<FractionList> DecideHurwitz(const Enclosure& x, const Bounds& bounds)
{
    if (!ClearOf(x, bounds.maxDenominator)) return Undecided<FractionList>(MayBe(x));
    FractionList candidates = Convergents(x.lo, Bounds{bounds.maxDenominator, std::nullopt, Side::Either});
    FractionList passed;
    passed.cut = candidates.cut;
    for (Fraction& c : candidates.fractions) {
        const bool low = WithinHurwitzBound(x.lo, c), high = WithinHurwitzBound(x.hi, c);
        if (low != high) {
            return Undecided<FractionList>("the Hurwitz test of " + ValueText(c) + " may hold or fail");
        }
        if (low) passed.fractions.push_back(std::move(c));
    }
    return Answer(std::move(passed));
}

}  // namespace rationary::exact
