// The extended real of the fraction engine: the x87 80-bit format (sign,
// 15-bit exponent, 64-bit significand with an explicit integer bit), rounding
// to nearest after every operation. With g++ on x86-64 that is long double.
#pragma once

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::is_iec559,
              "The fraction engine needs long double to be the x87 80-bit extended format "
              "(64-bit significand); this compiler or target uses another format.");

namespace rationary {

using Extended = long double;

}  // namespace rationary
