// Rendering of integers and reals as the result lines show them.
//
// Contract:
//  - IntToStr: plain decimal, '-' for negatives, no grouping, no padding.
//  - FloatToStr: general format with 15 significant digits. 0 renders as "0";
//    otherwise the magnitude is rounded to 15 significant digits (to nearest,
//    ties to even, from the exact binary value), trailing zeros dropped; with
//    the decimal exponent E (magnitude = 0.d1d2... x 10^E) fixed notation for
//    -3 <= E <= 15, else d1[.d2...]E[-]n. Infinities and NaN render as "INF",
//    "-INF" and "NAN".
//    Examples: 22/7 -> "3.14285714285714", 0.001 -> "0.001", 0.00001 ->
//    "1E-5", 10^15 -> "1E15", 123456789012345 -> "123456789012345".
//  - The decimal separator is the process-wide DecimalSeparator, '.' by
//    default, unless a form with an explicit separator is called (those read
//    no process-wide value, so any thread may use them). No rendering here
//    depends on the C locale, allocates for its digits or uses the library's
//    long double functions: the digits come from the exact binary value
//    (significand and exponent) with integer arithmetic.
//  - The Write forms write the text at out, which must have room for
//    kIntTextSize or kFloatTextSize characters, and return its end (no
//    terminating NUL). A real's text is at most 23 characters; the bytes of
//    the room past its end may be overwritten (the digits are copied in
//    pieces of fixed size).
//  - ScopedDecimalSeparator sets it for as long as it lives and then puts
//    back the value it found, also when the scope ends by an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "extended.h"
#include "wide_integer.h"

namespace rationary {

extern char DecimalSeparator;

// DecimalSeparator set to separator for the lifetime of this object; for code,
// tests above all, that must leave the setting as it found it.
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(char separator) : previous_(DecimalSeparator) { DecimalSeparator = separator; }
    ~ScopedDecimalSeparator() { DecimalSeparator = previous_; }
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char previous_;
};

// "-9223372036854775808"
inline constexpr std::size_t kIntTextSize = 20;
// "-1.23456789012346E-4951" is 23, and room for the copies past its end.
inline constexpr std::size_t kFloatTextSize = 40;

char* WriteIntToStr(char* out, std::int64_t value);
char* WriteFloatToStr(char* out, Extended value, char separator);
// The same characters as WriteFloatToStr of the value widened, taken from
// the double itself.
char* WriteDoubleToStr(char* out, double value, char separator);

std::string IntToStr(std::int64_t value);
std::string FloatToStr(Extended value);
std::string FloatToStr(Extended value, char separator);
// FloatToStr(value) appended to out, without a string of its own.
void AppendFloatToStr(std::string& out, Extended value);
void AppendFloatToStr(std::string& out, Extended value, char separator);

// The digit arithmetic under the renderers, exposed for its tests.
namespace render_detail {

// A 128-bit unsigned integer as two halves, and a * b in full (with the
// compiler's 128-bit type where it has one, else from 32-bit halves).
using Wide = wide::U128;
using wide::Multiply;

// product / 2^s for 1 <= s < 128, whose quotient fits 64 bits: the quotient
// truncated, and whether rounding to nearest (ties to even) adds one.
struct Shifted {
    std::uint64_t quotient;
    bool roundUp;
};
inline Shifted ShiftRightRounding(Wide product, int s)
{
    // The bits as 0 or 1 in words, combined without a branch: the half bit
    // is as often set as not, which no prediction guesses.
    std::uint64_t quotient;
    std::uint64_t half;
    std::uint64_t below;
    if (s < 64) {
        quotient = (product.low >> s) | (product.high << (64 - s));
        half = (product.low >> (s - 1)) & 1;
        below = (product.low & ((std::uint64_t{1} << (s - 1)) - 1)) != 0 ? 1 : 0;
    } else if (s == 64) {
        quotient = product.high;
        half = product.low >> 63;
        below = (product.low << 1) != 0 ? 1 : 0;
    } else {
        quotient = product.high >> (s - 64);
        half = (product.high >> (s - 65)) & 1;
        below = ((product.high & ((std::uint64_t{1} << (s - 65)) - 1)) | product.low) != 0 ? 1 : 0;
    }
    return {quotient, (half & (below | (quotient & 1))) != 0};
}

// The magnitude m * 2^e (m > 0) rounded to 15 significant digits:
// digits * 10^(exponent - 15) with 10^14 <= digits < 10^15, so that
// magnitude ~ 0.d1d2...d15 x 10^exponent.
struct Significant {
    std::uint64_t digits;
    int exponent;
};
// The last count (1 to 19) decimal digits of value, leading zeros included,
// written at out; returns the end.
char* WriteFixedDigits(char* out, std::uint64_t value, int count);

// A fixed-width fast path where the product fits, the exact path elsewhere.
Significant SignificantDigits(std::uint64_t m, int e);
// Multi-word arithmetic on the exact value, for every m and e.
Significant SignificantDigitsExact(std::uint64_t m, int e);

}  // namespace render_detail

}  // namespace rationary
