// Dyadic numbers m * 2^e on Boost.Multiprecision's cpp_int, and their
// arithmetic rounded in a chosen direction at a precision in bits.
//
// Contract:
//  - A Dyadic is exact. It is kept with an odd mantissa (or 0 as 0 * 2^0),
//    so two equal values have equal members.
//  - "Rounded to p bits downwards" is the largest value with at most p
//    significant bits that is <= the exact result, "upwards" the smallest
//    that is >= it. Every rounded operation here is correctly rounded in
//    its direction: Add, Subtract, Multiply, Divide and Sqrt return exactly
//    the rounding of the exact result, so the result differs from it by
//    less than one unit in its p-th bit, 2^(1-p) * |exact| at most.
//  - The exponent stays within +-kMaxExponent (MagnitudeError otherwise,
//    before any large number is made): the magnitudes that the real
//    functions take and give are 2^-kMaxExponent .. 2^kMaxExponent.
//  - Nothing here keeps state between calls.
//
// Worked example:
//   Divide(Dyadic(1), Dyadic(3), 8, Rounding::kDown) is 85 * 2^-8
//   (0.33203125), Rounding::kUp gives 171 * 2^-9 (0.333984375); the exact
//   1/3 lies between them.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rationary::real {

using Integer = boost::multiprecision::cpp_int;

// Exponents (and so magnitudes 2^e) beyond this are refused. 2^(2^26) has
// about 20 million decimal digits: far beyond any fraction a query could
// still write, yet cheap to hold as a dyadic, whose mantissa is only as long
// as the precision.
constexpr std::int64_t kMaxExponent = std::int64_t{1} << 26;

// The precision of any rounded operation, in bits: 2 .. kMaxPrecision.
constexpr std::int64_t kMaxPrecision = std::int64_t{1} << 22;

// A magnitude beyond 2^+-kMaxExponent, said in the words of the function
// that met it ("exp: the result exceeds 2^67108864").
class MagnitudeError : public std::range_error {
public:
    using std::range_error::range_error;
};

// A precision outside 2 .. kMaxPrecision.
class PrecisionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

enum class Rounding { kDown, kUp };  // towards -infinity, towards +infinity

inline Rounding Opposite(Rounding r) { return r == Rounding::kDown ? Rounding::kUp : Rounding::kDown; }

class Dyadic {
public:
    Dyadic() = default;
    Dyadic(long long value) : Dyadic(Integer(value), 0) {}  // NOLINT: integers are dyadic
    // mantissa * 2^exponent, kept with an odd mantissa.
    Dyadic(Integer mantissa, std::int64_t exponent);

    const Integer& Mantissa() const { return mantissa_; }
    std::int64_t Exponent() const { return exponent_; }
    int Sign() const { return mantissa_.sign(); }
    bool IsZero() const { return mantissa_.is_zero(); }
    // The number of bits of |mantissa| (0 for 0).
    std::int64_t Bits() const { return bits_; }
    // floor(log2 |x|): |x| lies in [2^t, 2^(t+1)). x must not be 0.
    std::int64_t TopBit() const { return exponent_ + Bits() - 1; }

    friend bool operator==(const Dyadic&, const Dyadic&) = default;

private:
    Integer mantissa_ = 0;
    std::int64_t exponent_ = 0;
    std::int64_t bits_ = 0;
};

// -1, 0, 1 as a < b, a = b, a > b; exact.
int Compare(const Dyadic& a, const Dyadic& b);
inline bool operator<(const Dyadic& a, const Dyadic& b) { return Compare(a, b) < 0; }
inline bool operator<=(const Dyadic& a, const Dyadic& b) { return Compare(a, b) <= 0; }
inline bool operator>(const Dyadic& a, const Dyadic& b) { return Compare(a, b) > 0; }
inline bool operator>=(const Dyadic& a, const Dyadic& b) { return Compare(a, b) >= 0; }
inline const Dyadic& Min(const Dyadic& a, const Dyadic& b) { return b < a ? b : a; }
inline const Dyadic& Max(const Dyadic& a, const Dyadic& b) { return a < b ? b : a; }

Dyadic Negate(Dyadic a);
Dyadic Abs(Dyadic a);
// a * 2^n, exact (MagnitudeError beyond the exponent range).
Dyadic Ldexp(Dyadic a, std::int64_t n);

// Exact sum, difference and product. Their size is that of the operands and
// of the distance between their exponents: for operands of a known small
// spread only (the rounded forms below are the ones for everything else).
Dyadic AddExact(const Dyadic& a, const Dyadic& b);
Dyadic SubtractExact(const Dyadic& a, const Dyadic& b);
Dyadic MultiplyExact(const Dyadic& a, const Dyadic& b);

// a rounded to at most p significant bits in the direction r.
Dyadic Round(const Dyadic& a, std::int64_t p, Rounding r);
// a rounded to a multiple of 2^g in the direction r.
Dyadic RoundToMultiple(const Dyadic& a, std::int64_t g, Rounding r);

// The correctly rounded results at p bits (see the contract above). The
// cost of Add and Subtract is bounded by the longer operand and p, whatever
// the distance between their exponents (1 + 2^-1000000 at 64 bits is one
// short step).
Dyadic Add(const Dyadic& a, const Dyadic& b, std::int64_t p, Rounding r);
Dyadic Subtract(const Dyadic& a, const Dyadic& b, std::int64_t p, Rounding r);
Dyadic Multiply(const Dyadic& a, const Dyadic& b, std::int64_t p, Rounding r);
// b must not be 0 (std::invalid_argument otherwise).
Dyadic Divide(const Dyadic& a, const Dyadic& b, std::int64_t p, Rounding r);
// a must be >= 0 (std::invalid_argument otherwise).
Dyadic Sqrt(const Dyadic& a, std::int64_t p, Rounding r);
// The n-th root of a >= 0 for 1 <= n <= 64.
Dyadic Root(const Dyadic& a, unsigned n, std::int64_t p, Rounding r);
// p/q (q != 0) rounded to p bits.
Dyadic FromRational(const Integer& num, const Integer& den, std::int64_t p, Rounding r);

// floor(a) as an integer; |a| must be below 2^kMaxPrecision.
Integer Floor(const Dyadic& a);

// The exact value, "m*2^e" or "m" for an integer ("-3*2^-5").
std::string DyadicText(const Dyadic& a);
// The exact value as a decimal fraction: every dyadic has a finite one
// ("-0.09375"); for tests and messages, a must have a small exponent.
std::string DecimalText(const Dyadic& a);

// Throws PrecisionError unless 2 <= p <= kMaxPrecision.
void CheckPrecision(std::int64_t p);

}  // namespace rationary::real
