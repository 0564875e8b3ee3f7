// The leading decimal digits of the number an interval encloses, correctly
// rounded, when the interval is narrow enough to fix them.
//
// Contract:
//  - SignificantDigits(x, d) gives the d significant digits of the number in
//    x rounded to nearest (a tie to the even digit) when every number of x
//    rounds to the same ones, else nothing: rounding is monotone, so it is
//    enough that both ends round alike. The value is
//    0.digits * 10^(exponent + 1), i.e. digits[0] is the digit of 10^exponent.
//  - A point 0 gives the digit "0" and exponent 0; an interval holding 0 and
//    more gives nothing.
//  - Magnitudes beyond 2^+-2^20 throw MagnitudeError (their digits would cost
//    a power of ten of a million digits).
//
// Worked example: for pi at 200 bits, SignificantDigits(pi, 10) is {false,
// "3141592654", 0}; for [1/3 - 2^-80, 1/3 + 2^-80] and 10 digits, {false,
// "3333333333", -1}; for [0.5, 0.6] nothing.
#pragma once

#include "real/interval.h"

#include <optional>
#include <string>

namespace rationary::real {

struct Digits {
    bool negative = false;
    std::string digits;         // exactly d digits, the first nonzero (but for 0)
    std::int64_t exponent = 0;  // the power of ten of the first digit
    friend bool operator==(const Digits&, const Digits&) = default;
};

std::optional<Digits> SignificantDigits(const Interval& x, int d);

// "3.141592654", "-3.333333333e-1", "1.000000000e+25": the digits with a
// point after the first and the exponent when it is not 0.
std::string ScientificText(const Digits& digits);

}  // namespace rationary::real
