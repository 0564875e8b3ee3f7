// The texts that describe one answer c for a number x: its error, its
// relative error, its Hurwitz ratio and the decimals it shares with x.
//
// Every figure is rounded from the exact value, never from a
// floating-point one, and rendered like C's "%.6g" ("%+.6g" for the signed
// ones): 6 significant digits, fixed notation for decimal exponents -4 to 5
// and d.ddddde+XX otherwise, trailing zeros dropped. The decimal separator
// is the argument `separator`, '.' by default; nothing reads the locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "fraction.h"

namespace rationary::exact {

// The significant digits the figures keep.
inline constexpr int kSignificantDigits = 6;

// c - x, rounded half to even: "+0.00126449", "-2.65359e-06", "0" when exact.
std::string ErrorText(const Fraction& c, const Fraction& x, char separator = '.');
// (c - x) / |x| in millionths, rounded half to even, signed as ErrorText;
// "0" when c = x. Nothing for x = 0 and c != 0, where it is not defined.
std::optional<std::string> PpmText(const Fraction& c, const Fraction& x, char separator = '.');
// sqrt(5) q^2 |x - c|, the error over the Hurwitz bound 1/(sqrt(5) q^2):
// below 1 for every fraction the window lists. Rounded half up (the value
// is irrational unless it is 0); "0" when exact.
std::string HurwitzRatioText(const Fraction& c, const Fraction& x, char separator = '.');
// The decimals c shares with x: the largest k such that |x| and |c|
// truncated to k decimals are equal, or 0 when their integer parts differ;
// nothing when |c| = |x|, where every decimal agrees.
std::optional<std::size_t> AgreeingDecimals(const Fraction& x, const Fraction& c);

// A positive value v given as mantissa m (10^(digits-1) <= m < 10^digits)
// and exponent e, v = m * 10^(e - digits + 1), rendered as "%.{digits}g".
std::string SignificantText(bool negative, const Integer& mantissa, long exponent, int digits, bool withSign,
                            char separator);
// floor(log10(v)) for v > 0.
long FloorLog10(const Fraction& v);

}  // namespace rationary::exact
