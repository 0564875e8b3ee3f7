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
// SignificantText for a mantissa below 10^19, and the same text written at
// out, which has room for kSignificantRoom bytes (a sign, "0." and four
// zeros or "e-" and an exponent, 19 digits): returns its end.
inline constexpr std::size_t kSignificantRoom = 48;
char* WriteSignificantDigits(char* out, bool negative, std::uint64_t mantissa, long exponent, int digits, bool withSign,
                             char separator);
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

// v >= 10^e for v > 0, with power = 10^|e|.
template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
bool AtLeastPowerOfTenOf(const F& v, long e, const I& power)
{
    if (e >= 0) return v.p >= v.q * power;
    return v.p * power >= v.q;
}

// floor(log10 v) for v > 0 and 10^|floor(log10 v)|.
template <class I>
struct Log10 {
    long exponent;
    I power;
};

// An estimate from the bit lengths, off by at most a few, then exact
// comparisons. The power is computed once and moved by a factor of 10 from
// there: a value of 10,000 digits would otherwise cost a power of that size
// for each comparison, and a list of 10,000 rows as many.
template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
Log10<I> FloorLog10AndPowerOf(const F& v)
{
    const double bits = static_cast<double>(msb(v.p)) - static_cast<double>(msb(v.q));
    const long estimate = static_cast<long>(std::floor(bits * 0.30102999566398120));
    Log10<I> log{estimate, TenTo<I>(static_cast<unsigned>(estimate < 0 ? -estimate : estimate))};
    auto down = [&] {
        if (log.exponent > 0) {
            log.power /= 10;
        } else {
            log.power *= 10;
        }
        --log.exponent;
    };
    auto up = [&] {
        if (log.exponent >= 0) {
            log.power *= 10;
        } else {
            log.power /= 10;
        }
        ++log.exponent;
    };
    while (!AtLeastPowerOfTenOf(v, log.exponent, log.power)) down();
    for (;;) {
        up();
        if (!AtLeastPowerOfTenOf(v, log.exponent, log.power)) break;
    }
    down();
    return log;
}

template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
long FloorLog10Of(const F& v)
{
    return FloorLog10AndPowerOf(v).exponent;
}

// v * 10^(digits - 1 - e) for e = floor(log10 v), from 10^|e|, not reduced.
template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
F ScaleToDigitsOf(const F& v, const Log10<I>& log, int digits)
{
    const long shift = digits - 1 - log.exponent;
    if (log.exponent < 0) return F{v.p * log.power * TenTo<I>(static_cast<unsigned>(digits - 1)), v.q};
    if (shift >= 0) return F{v.p * TenTo<I>(static_cast<unsigned>(shift)), v.q};
    return F{v.p, v.q * I(log.power / TenTo<I>(static_cast<unsigned>(digits - 1)))};
}

// |v| rounded half to even to kSignificantDigits, as SignificantText wants it.
template <class F, class I = std::remove_cvref_t<decltype(F::p)>>
std::string RoundedTextOf(const F& v, bool withSign, char separator)
{
    if (Sign(v) == 0) return "0";
    const F magnitude = Abs(v);
    const Log10<I> log = FloorLog10AndPowerOf(magnitude);
    long exponent = log.exponent;
    const F scaled = ScaleToDigitsOf(magnitude, log, kSignificantDigits);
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
    if (ux == uc) return std::nullopt;  // c = -x: every decimal agrees
    // Long division of both fraction parts to the first difference; it
    // comes within about log10(q_x q_c) digits, since the two differ by at
    // least 1/(q_x q_c).
    std::size_t count = 0;
    if constexpr (std::is_same_v<I, Integer>) {
        // 18 digits at a time, to the first chunk that differs, then to its
        // first digit that does: a chunk costs one division of x's size, as
        // a single digit would.
        static constexpr int kChunkDigits = 18;
        static constexpr std::uint64_t kChunkScale = 1000000000000000000ULL;  // 10^18
        for (;;) {
            I chunkX;
            I chunkC;
            divide_qr(I(restX * kChunkScale), ux.q, chunkX, restX);
            divide_qr(I(restC * kChunkScale), uc.q, chunkC, restC);
            if (chunkX != chunkC) {
                // The digits of both chunks, leading zeros included.
                std::uint64_t digitsX = SmallValue(chunkX);
                std::uint64_t digitsC = SmallValue(chunkC);
                std::uint64_t scale = kChunkScale / 10;
                for (int digit = 0; digit < kChunkDigits; ++digit) {
                    if (digitsX / scale != digitsC / scale) return count;
                    digitsX %= scale;
                    digitsC %= scale;
                    scale /= 10;
                    ++count;
                }
            }
            count += kChunkDigits;
        }
    }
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
