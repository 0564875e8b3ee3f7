// The extended real of the fraction engine: the x87 80-bit format (sign,
// 15-bit exponent, 64-bit significand with an explicit integer bit), rounding
// to nearest after every operation.
//
// Where long double is that format (g++ on x86 and x86-64, MinGW-w64), the
// engine uses it and the x87 unit computes. Everywhere else (binary128 on
// arm64 and s390x, double-double on ppc64el, binary64 on 32-bit ARM), and on
// x86 too when built with RATIONARY_SOFT_EXTENDED, Extended is SoftExtended,
// the same format and the same results in software.
//
// The engine writes its arithmetic with the operators and the free functions
// below, which exist for both: Abs, Trunc (toward zero, to an integral
// value), IsNan, IsInf, IsFinite, SignBit, ToDouble and ToFloat (one rounding
// each) and TruncToInt64 (toward zero; the most negative value for a NaN or
// anything out of range, as the unit gives).
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#if !defined(RATIONARY_SOFT_EXTENDED) && !(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384)
#define RATIONARY_SOFT_EXTENDED 1
#endif

#if defined(RATIONARY_SOFT_EXTENDED)
#include "soft_extended.h"
#endif

namespace rationary {

#if defined(RATIONARY_SOFT_EXTENDED)

using Extended = SoftExtended;
inline constexpr bool kSoftExtended = true;

#else

using Extended = long double;
inline constexpr bool kSoftExtended = false;

inline Extended Abs(Extended x) { return std::fabs(x); }
inline Extended Trunc(Extended x) { return std::trunc(x); }
inline bool IsNan(Extended x) { return std::isnan(x); }
inline bool IsInf(Extended x) { return std::isinf(x); }
inline bool IsFinite(Extended x) { return std::isfinite(x); }
inline bool SignBit(Extended x) { return std::signbit(x); }
inline double ToDouble(Extended x) { return static_cast<double>(x); }
inline float ToFloat(Extended x) { return static_cast<float>(x); }
inline std::int64_t TruncToInt64(Extended x) { return static_cast<std::int64_t>(x); }

#endif

}  // namespace rationary
