#include "real/dyadic.h"

#include <algorithm>
#include <sstream>

namespace rationary::real {

namespace {

std::int64_t BitLength(const Integer& magnitude)
{
    return magnitude.is_zero() ? 0 : static_cast<std::int64_t>(boost::multiprecision::msb(magnitude)) + 1;
}

Integer Magnitude(const Integer& m) { return m.sign() < 0 ? Integer(-m) : m; }

[[noreturn]] void ThrowMagnitude()
{
    throw MagnitudeError("the magnitude leaves the range 2^-" + std::to_string(kMaxExponent) + " .. 2^" +
                         std::to_string(kMaxExponent));
}

// q * 2^e with q >= 2^p an integer and the exact value in [q, q + 1) * 2^e,
// equal to q * 2^e when exact is set, rounded to p bits. No grid point of p
// bits lies strictly between q and q + 1 (their spacing there is at least
// 2), so the middle q + 1/2 stands for any inexact value in between.
Dyadic RoundQuotient(int sign, Integer q, std::int64_t e, bool exact, std::int64_t p, Rounding r)
{
    if (!exact) {
        q = (q << 1) + 1;
        --e;
    }
    if (sign < 0) q = -q;
    return Round(Dyadic(std::move(q), e), p, r);
}

// floor(m^(1/n)) for m >= 0, n >= 2. Newton's steps from above decrease
// until they reach the floor; they start from the root of m's upper half
// (s = floor((m / 2^(nk))^(1/n)), so that s 2^k <= m^(1/n) < (s + 1) 2^k),
// whose relative error 2^k / m^(1/n) ~ 2^(-bits/2n) one step squares: a
// root of any length costs a few divisions of its own length.
Integer IntegerRoot(const Integer& m, unsigned n)
{
    if (m.is_zero()) return 0;
    const std::int64_t bits = BitLength(m);
    const auto degree = static_cast<std::int64_t>(n);
    Integer x;
    const std::int64_t k = bits / (2 * degree);
    if (k < 8) {
        x = Integer(1) << static_cast<unsigned>((bits + degree - 1) / degree);
    } else {
        x = (IntegerRoot(m >> static_cast<unsigned>(degree * k), n) + 1) << static_cast<unsigned>(k);
    }
    for (;;) {
        Integer y =
            n == 2 ? Integer((x + m / x) >> 1) : Integer(((n - 1) * x + m / boost::multiprecision::pow(x, n - 1)) / n);
        if (y >= x) return x;
        x = std::move(y);
    }
}

}  // namespace

void CheckPrecision(std::int64_t p)
{
    if (p < 2 || p > kMaxPrecision) {
        throw PrecisionError("the precision must be 2 .. " + std::to_string(kMaxPrecision) + " bits, not " +
                             std::to_string(p));
    }
}

Dyadic::Dyadic(Integer mantissa, std::int64_t exponent) : mantissa_(std::move(mantissa)), exponent_(exponent)
{
    if (mantissa_.is_zero()) {
        exponent_ = 0;
        return;
    }
    const bool negative = mantissa_.sign() < 0;
    if (negative) mantissa_ = -mantissa_;
    const unsigned zeros = boost::multiprecision::lsb(mantissa_);
    if (zeros > 0) {
        mantissa_ >>= zeros;
        exponent_ += zeros;
    }
    bits_ = BitLength(mantissa_);
    if (negative) mantissa_ = -mantissa_;
    const std::int64_t top = TopBit();
    if (top > kMaxExponent || top < -kMaxExponent) ThrowMagnitude();
}

int Compare(const Dyadic& a, const Dyadic& b)
{
    const int sa = a.Sign(), sb = b.Sign();
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    const std::int64_t ta = a.TopBit(), tb = b.TopBit();
    if (ta != tb) return (ta < tb) == (sa > 0) ? -1 : 1;
    // Equal top bits: the exponents differ by no more than the mantissas'
    // lengths, so aligning them costs no more than the operands. Only the
    // one with the larger exponent is shifted (the other is not copied).
    int c = 0;
    if (a.Exponent() == b.Exponent()) {
        c = a.Mantissa().compare(b.Mantissa());
    } else if (a.Exponent() > b.Exponent()) {
        c = Integer(a.Mantissa() << static_cast<unsigned>(a.Exponent() - b.Exponent())).compare(b.Mantissa());
    } else {
        c = a.Mantissa().compare(Integer(b.Mantissa() << static_cast<unsigned>(b.Exponent() - a.Exponent())));
    }
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Dyadic Negate(Dyadic a) { return Dyadic(-a.Mantissa(), a.Exponent()); }
Dyadic Abs(Dyadic a) { return a.Sign() < 0 ? Negate(std::move(a)) : a; }

Dyadic Ldexp(Dyadic a, std::int64_t n)
{
    if (a.IsZero()) return a;
    if (n > 2 * kMaxExponent || n < -2 * kMaxExponent) ThrowMagnitude();
    return Dyadic(a.Mantissa(), a.Exponent() + n);
}

Dyadic AddExact(const Dyadic& a, const Dyadic& b)
{
    if (a.IsZero()) return b;
    if (b.IsZero()) return a;
    const std::int64_t e = std::min(a.Exponent(), b.Exponent());
    return Dyadic((a.Mantissa() << static_cast<unsigned>(a.Exponent() - e)) +
                      (b.Mantissa() << static_cast<unsigned>(b.Exponent() - e)),
                  e);
}

Dyadic SubtractExact(const Dyadic& a, const Dyadic& b) { return AddExact(a, Negate(b)); }

Dyadic MultiplyExact(const Dyadic& a, const Dyadic& b)
{
    if (a.IsZero() || b.IsZero()) return Dyadic();
    return Dyadic(a.Mantissa() * b.Mantissa(), a.Exponent() + b.Exponent());
}

Dyadic Round(const Dyadic& a, std::int64_t p, Rounding r)
{
    const std::int64_t bits = a.Bits();
    if (bits <= p) return a;
    // The mantissa is odd: dropping any of its bits is inexact.
    const auto shift = static_cast<unsigned>(bits - p);
    Integer q = Magnitude(a.Mantissa()) >> shift;
    const bool negative = a.Sign() < 0;
    if ((r == Rounding::kUp) != negative) ++q;
    if (negative) q = -q;
    return Dyadic(std::move(q), a.Exponent() + shift);
}

Dyadic RoundToMultiple(const Dyadic& a, std::int64_t g, Rounding r)
{
    if (a.IsZero() || a.Exponent() >= g) return a;
    const bool negative = a.Sign() < 0;
    const std::int64_t shift = g - a.Exponent();
    Integer q = shift >= a.Bits() ? Integer(0) : Integer(Magnitude(a.Mantissa()) >> static_cast<unsigned>(shift));
    if ((r == Rounding::kUp) != negative) ++q;
    if (negative) q = -q;
    return Dyadic(std::move(q), g);
}

Dyadic Add(const Dyadic& a, const Dyadic& b, std::int64_t p, Rounding r)
{
    if (a.IsZero()) return Round(b, p, r);
    if (b.IsZero()) return Round(a, p, r);
    const std::int64_t top = std::max(a.TopBit(), b.TopBit());
    const std::int64_t lowest = std::min(a.Exponent(), b.Exponent());
    const std::int64_t longest = std::max(a.Bits(), b.Bits());
    if (top - lowest <= longest + 2 * p + 64) return Round(AddExact(a, b), p, r);
    // The operand with the lowest bit is then far below the other one, h,
    // whose top bit is `top`: the sum lies above 2^(top-1) in magnitude, so
    // its grid points of p bits are multiples of 2^c, and so is h. Rounding
    // the small operand to a multiple of 2^c in the direction r rounds the
    // sum so (h is a multiple already), without crossing a grid point.
    const Dyadic& small = a.Exponent() < b.Exponent() ? a : b;
    const Dyadic& high = a.Exponent() < b.Exponent() ? b : a;
    const std::int64_t c = std::min(top - p - 4, high.Exponent()) - 1;
    return Round(AddExact(high, RoundToMultiple(small, c, r)), p, r);
}

Dyadic Subtract(const Dyadic& a, const Dyadic& b, std::int64_t p, Rounding r) { return Add(a, Negate(b), p, r); }

Dyadic Multiply(const Dyadic& a, const Dyadic& b, std::int64_t p, Rounding r)
{
    return Round(MultiplyExact(a, b), p, r);
}

Dyadic Divide(const Dyadic& a, const Dyadic& b, std::int64_t p, Rounding r)
{
    if (b.IsZero()) throw std::invalid_argument("division by zero");
    if (a.IsZero()) return Dyadic();
    const Integer ma = Magnitude(a.Mantissa()), mb = Magnitude(b.Mantissa());
    // Shifted so that the quotient has p + 1 bits at least.
    const std::int64_t k = std::max<std::int64_t>(0, p + 1 + b.Bits() - a.Bits());
    Integer q, rest;
    boost::multiprecision::divide_qr(Integer(ma << static_cast<unsigned>(k)), mb, q, rest);
    return RoundQuotient(a.Sign() * b.Sign(), std::move(q), a.Exponent() - b.Exponent() - k, rest.is_zero(), p, r);
}

Dyadic Sqrt(const Dyadic& a, std::int64_t p, Rounding r) { return Root(a, 2, p, r); }

Dyadic Root(const Dyadic& a, unsigned n, std::int64_t p, Rounding r)
{
    if (n < 1 || n > 64) throw std::invalid_argument("Root: the degree must be 1 .. 64");
    if (n == 1) return Round(a, p, r);
    if (a.IsZero()) return a;
    if (a.Sign() < 0 && n % 2 == 0) throw std::invalid_argument("Root: an even root of a negative number");
    const auto degree = static_cast<std::int64_t>(n);
    // Shifted so that the root has p + 1 bits at least and the exponent is
    // a multiple of n.
    std::int64_t k = std::max<std::int64_t>(0, degree * (p + 1) + 1 - a.Bits());
    k += ((a.Exponent() - k) % degree + degree) % degree;
    const Integer m = Magnitude(a.Mantissa()) << static_cast<unsigned>(k);
    const Integer s = IntegerRoot(m, n);
    const bool exact = boost::multiprecision::pow(s, n) == m;
    return RoundQuotient(a.Sign(), std::move(s), (a.Exponent() - k) / degree, exact, p, r);
}

Dyadic FromRational(const Integer& num, const Integer& den, std::int64_t p, Rounding r)
{
    return Divide(Dyadic(num, 0), Dyadic(den, 0), p, r);
}

Integer Floor(const Dyadic& a)
{
    if (a.TopBit() >= kMaxPrecision) throw std::invalid_argument("Floor: the number is too large");
    if (a.Exponent() >= 0) return a.Mantissa() << static_cast<unsigned>(a.Exponent());
    const Dyadic floor = RoundToMultiple(a, 0, Rounding::kDown);
    return floor.Mantissa() << static_cast<unsigned>(floor.Exponent());
}

std::string DyadicText(const Dyadic& a)
{
    std::ostringstream out;
    out << a.Mantissa();
    if (a.Exponent() != 0) out << "*2^" << a.Exponent();
    return out.str();
}

std::string DecimalText(const Dyadic& a)
{
    if (a.Exponent() >= 0) {
        std::ostringstream out;
        out << (a.Mantissa() << static_cast<unsigned>(a.Exponent()));
        return out.str();
    }
    // m * 2^-k = m * 5^k / 10^k.
    const auto k = static_cast<unsigned>(-a.Exponent());
    std::ostringstream digits;
    digits << Magnitude(a.Mantissa()) * boost::multiprecision::pow(Integer(5), k);
    std::string text = digits.str();
    if (text.size() <= k) text.insert(0, k + 1 - text.size(), '0');
    text.insert(text.size() - k, ".");
    return (a.Sign() < 0 ? "-" : "") + text;
}

}  // namespace rationary::real
