// The figures of describe.h, written once for any integer type I and
// fraction type F = {I p, I q}: describe.cpp instantiates them on cpp_int,
// the reference, and fast.cpp on Word, whose arithmetic throws Overflow
// where a value would not fit. They take Sign, Abs, divide_qr, msb,
// IntegerSquareRoot and SmallValue by name for their types; their contracts
// are those of describe.h.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "describe.h"

namespace rationary::exact {

// floor(sqrt(a)) for a >= 0.
Integer IntegerSquareRoot(const Integer& a);
// The value of a small non-negative integer (a mantissa of the figures).
inline std::uint64_t SmallValue(const Integer& a) { return static_cast<std::uint64_t>(a); }
// SignificantText for a mantissa below 10^19.
std::string SignificantDigitsText(bool negative, std::uint64_t mantissa, long exponent, int digits, bool withSign,
                                  char separator);

}  // namespace rationary::exact

namespace rationary::exact::generic {

// 10^n in the type I.
template <class I>
I TenTo(unsigned n)
{
    if constexpr (std::is_same_v<I, Integer>) {
        return PowerOfTen(n);
    } else {
        return I::PowerOfTen(n);
    }
}

// c - x, not reduced: the figures need no gcd of x's size.
template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
F GapOf(const F& c, const F& x)
{
    return F{c.p * x.q - x.p * c.q, c.q * x.q};
}

// v * 10^shift for shift of either sign, not reduced.
template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
F ScaleByTenOf(const F& v, long shift)
{
    if (shift >= 0) return F{v.p * TenTo<I>(static_cast<unsigned>(shift)), v.q};
    return F{v.p, v.q * TenTo<I>(static_cast<unsigned>(-shift))};
}

// v >= 10^e for v > 0.
template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
bool AtLeastPowerOfTenOf(const F& v, long e)
{
    if (e >= 0) return v.p >= v.q * TenTo<I>(static_cast<unsigned>(e));
    return v.p * TenTo<I>(static_cast<unsigned>(-e)) >= v.q;
}

template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
long FloorLog10Of(const F& v)
{
    // An estimate from the bit lengths, off by at most a few, then exact
    // comparisons.
    const double bits = static_cast<double>(msb(v.p)) - static_cast<double>(msb(v.q));
    long e = static_cast<long>(std::floor(bits * 0.30102999566398120));
    while (!AtLeastPowerOfTenOf(v, e)) --e;
    while (AtLeastPowerOfTenOf(v, e + 1)) ++e;
    return e;
}

// |v| rounded half to even to kSignificantDigits, as SignificantText wants it.
template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
std::string RoundedTextOf(const F& v, bool withSign, char separator)
{
    if (Sign(v) == 0) return "0";
    const F magnitude = Abs(v);
    long exponent = FloorLog10Of(magnitude);
    const F scaled = ScaleByTenOf(magnitude, kSignificantDigits - 1 - exponent);
    I mantissa;
    I remainder;
    divide_qr(scaled.p, scaled.q, mantissa, remainder);
    const I twice = 2 * remainder;
    if (twice > scaled.q || (twice == scaled.q && (mantissa % 2) != 0)) ++mantissa;
    if (mantissa == TenTo<I>(kSignificantDigits)) {
        mantissa = TenTo<I>(kSignificantDigits - 1);
        ++exponent;
    }
    return SignificantDigitsText(Sign(v) < 0, SmallValue(mantissa), exponent, kSignificantDigits, withSign, separator);
}

template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
std::string ErrorTextOf(const F& c, const F& x, char separator)
{
    return RoundedTextOf(GapOf(c, x), true, separator);
}

template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
std::optional<std::string> PpmTextOf(const F& c, const F& x, char separator)
{
    const F error = GapOf(c, x);
    if (Sign(error) == 0) return "0";
    if (Sign(x) == 0) return std::nullopt;
    // (c - x) / |x| = (c.p x.q - x.p c.q) / (c.q |x.p|)
    const I magnitude = x.p < 0 ? I(-x.p) : x.p;
    return RoundedTextOf(F{error.p * 1000000, c.q * magnitude}, true, separator);
}

template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
std::string HurwitzRatioTextOf(const F& c, const F& x, char separator)
{
    const F error = Abs(GapOf(c, x));
    if (Sign(error) == 0) return "0";
    // r = sqrt(5) a / b with a/b = q^2 |x - c|; r^2 = 5 a^2 / b^2.
    const F scaled{error.p * c.q, x.q};
    const F square{5 * scaled.p * scaled.p, scaled.q * scaled.q};
    // 10^(2e) <= r^2 < 10^(2e+2): e = floor(floor(log10 r^2) / 2).
    const long squareLog = FloorLog10Of(square);
    long exponent = squareLog >= 0 ? squareLog / 2 : -((-squareLog + 1) / 2);
    // m = floor(r 10^s + 1/2), s = digits - 1 - e: the largest m with
    // (2m - 1)^2 <= 4 r^2 10^(2s), i.e. m = (isqrt(floor(4 r^2 10^(2s))) + 1) / 2.
    const long shift = kSignificantDigits - 1 - exponent;
    F scaledSquare = ScaleByTenOf(square, 2 * shift);
    scaledSquare.p *= 4;
    const I root = IntegerSquareRoot(I(scaledSquare.p / scaledSquare.q));
    I mantissa = (root + 1) / 2;
    if (mantissa == TenTo<I>(kSignificantDigits)) {
        mantissa = TenTo<I>(kSignificantDigits - 1);
        ++exponent;
    }
    return SignificantDigitsText(false, SmallValue(mantissa), exponent, kSignificantDigits, false, separator);
}

template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
std::optional<std::size_t> AgreeingDecimalsOf(const F& x, const F& c)
{
    if (x == c) return std::nullopt;
    const F ux = Abs(x);
    const F uc = Abs(c);
    I wholeX;
    I restX;
    I wholeC;
    I restC;
    divide_qr(ux.p, ux.q, wholeX, restX);
    divide_qr(uc.p, uc.q, wholeC, restC);
    if (wholeX != wholeC) return 0;
    // Long division of both fraction parts, digit by digit, to the first
    // difference; it comes within about log10(q_x q_c) digits, since the
    // two differ by at least 1/(q_x q_c).
    std::size_t count = 0;
    for (;;) {
        I digitX;
        I digitC;
        divide_qr(I(restX * 10), ux.q, digitX, restX);
        divide_qr(I(restC * 10), uc.q, digitC, restC);
        if (digitX != digitC) return count;
        ++count;
    }
}

}  // namespace rationary::exact::generic
