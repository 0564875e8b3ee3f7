// The three result lines of one accepted fraction.
//
// Contract:
//  - Hit: numerator p, denominator q, value c = p / q (extended) and the
//    error ratio r (single precision).
//  - FormatHitLines(hit, x) returns, in order, the fraction line "p / q", the
//    ratio line "E/M=" + FloatToStr(r widened to double) and the value line
//    FloatToStr(c narrowed to double) followed by " ( = )" when c equals x, or
//    by " (n zc)" with n = CountAgreeingDecimals(x, c).
//  - CountAgreeingDecimals(x, c) is -1 when x == c, else the number (0..18) of
//    leading decimals that the fraction parts of x and c share when both are
//    rendered with 18 decimals.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "extended.h"

namespace rationary {

struct Hit {
    std::int64_t p;  // numerator: 64 bits, so that large targets never wrap
    std::int32_t q;  // denominator
    Extended c;      // p / q
    float r;         // error / bound
};

std::array<std::string, 3> FormatHitLines(const Hit& hit, Extended x);
std::int32_t CountAgreeingDecimals(Extended x, Extended c);

}  // namespace rationary
