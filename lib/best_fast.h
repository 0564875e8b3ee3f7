// The best approximation of a small non-negative rational in 64-bit
// integers: the common case of Best (no bound on p, either side), without
// the arbitrary-precision arithmetic.
//
// Contract:
//  - FastBest(m, n, maxDenominator) for 0 <= m, 1 <= n, m and n below 2^62,
//    1 <= maxDenominator below 2^31, and m / n * maxDenominator below 2^62:
//    the p/q in lowest terms closest to m/n with q <= maxDenominator, ties as
//    Python's Fraction.limit_denominator breaks them (the convergent, the one
//    of smaller denominator). Nothing outside those limits, and nothing where
//    the compiler has no 128-bit integers: the caller takes the exact path.
//  - ReadSmallNumber(text): the value of a text of the form digits, digits
//    "." or "," digits, or digits "/" digits (no sign, no blanks), as m/n in
//    lowest terms with both below 2^62; nothing for any other text or a
//    larger value. It accepts only texts that the exact syntax reads the
//    same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace rationary {

using SmallFraction = std::pair<std::int64_t, std::int64_t>;

std::optional<SmallFraction> FastBest(std::int64_t m, std::int64_t n, std::int64_t maxDenominator);
std::optional<SmallFraction> ReadSmallNumber(std::string_view text);

}  // namespace rationary
