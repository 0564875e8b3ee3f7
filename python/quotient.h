// n / d as the nearest double (ties to even), as Python's int / int gives
// it: for the error of an answer, c - x, which is exact as a ratio of
// integers and rounded only once, here.
#pragma once

#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdint>

namespace rationary::python {

using BigInt = boost::multiprecision::cpp_int;
using Wide = unsigned __int128;

inline int BitLength(Wide value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

inline int BitLength(const BigInt& value) { return value == 0 ? 0 : static_cast<int>(msb(value)) + 1; }

namespace detail {

// The double nearest to quotient * 2^-shift, where quotient (54 to 56 bits)
// is the integer part of the true value times 2^shift and inexact tells
// whether anything was left over.
inline double Round(std::uint64_t quotient, bool inexact, int shift, bool negative)
{
    const int bits = 64 - std::countl_zero(quotient);
    const int top = bits - 1 - shift;  // the exponent of the leading bit
    int precision = 53;
    if (top < -1022) precision -= -1022 - top;  // a subnormal result keeps fewer bits
    double out = 0.0;
    if (precision >= 0) {
        const int drop = bits - precision;
        std::uint64_t kept = drop >= 64 ? 0 : quotient >> drop;
        const std::uint64_t rest = drop >= 64 ? quotient : quotient & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        if (rest > half || (rest == half && (inexact || (kept & 1) != 0))) ++kept;
        out = std::ldexp(static_cast<double>(kept), drop - shift);
    }
    return negative ? -out : out;
}

}  // namespace detail

// |n| / d with d > 0 in 128-bit words when the shifted operands fit them;
// false when they do not (the caller then takes the BigInt form).
inline bool Quotient(Wide n, Wide d, bool negative, double& out)
{
    if (n == 0) {
        out = negative ? -0.0 : 0.0;
        return true;
    }
    const int shift = 55 - (BitLength(n) - BitLength(d));  // the quotient then has 55 or 56 bits
    if (shift >= 0 ? BitLength(n) + shift > 127 : BitLength(d) - shift > 127) return false;
    const Wide top = shift >= 0 ? n << shift : n;
    const Wide bottom = shift >= 0 ? d : d << -shift;
    const auto quotient = static_cast<std::uint64_t>(top / bottom);
    out = detail::Round(quotient, top % bottom != 0, shift, negative);
    return true;
}

inline double Quotient(const BigInt& n, const BigInt& d)
{
    if (n == 0) return 0.0;
    const BigInt size = abs(n);
    const int shift = 55 - (BitLength(size) - BitLength(d));
    BigInt quotient;
    BigInt rest;
    if (shift >= 0) {
        divide_qr(BigInt(size << shift), d, quotient, rest);
    } else {
        divide_qr(size, BigInt(d << -shift), quotient, rest);
    }
    return detail::Round(quotient.convert_to<std::uint64_t>(), rest != 0, shift, n < 0);
}

}  // namespace rationary::python
