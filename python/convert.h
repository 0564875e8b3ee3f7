// Python's numbers as the library reads them: a number as a ratio of two
// 64-bit integers where it is one, else as a text in the exact syntax.
#pragma once

#include <pybind11/pybind11.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace rationary::python {

namespace py = pybind11;

// One exact number: a / b (b >= 1) when small, else text.
struct Exact {
    bool small = false;
    std::int64_t a = 0;
    std::int64_t b = 1;
    std::string text;

    // The number in the exact syntax ("a/b", "a" or the text).
    std::string Text() const;
};

// The exact value of a finite double, as Fraction(v) reads it; false for
// nan and the infinities.
bool FloatExact(double v, Exact& out);

// A finite double as a / b in lowest terms (b a power of two) when both fit
// 64 bits; false otherwise (too large or too small a value, or no number).
inline bool FloatRatio(double v, std::int64_t& a, std::int64_t& b)
{
    if (!std::isfinite(v)) return false;
    int exponent = 0;
    const double fraction = std::frexp(v, &exponent);
    auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));  // v = mantissa * 2^(exponent - 53)
    exponent -= 53;
    if (mantissa == 0) {
        a = 0;
        b = 1;
        return true;
    }
    const auto magnitude = static_cast<std::uint64_t>(mantissa < 0 ? -mantissa : mantissa);
    const int zeros = std::countr_zero(magnitude);
    mantissa /= std::int64_t{1} << zeros;
    exponent += zeros;
    if (exponent >= 0) {
        if (std::bit_width(magnitude >> zeros) + exponent > 62) return false;
        a = mantissa * (std::int64_t{1} << exponent);
        b = 1;
        return true;
    }
    if (-exponent > 62) return false;
    a = mantissa;
    b = std::int64_t{1} << -exponent;
    return true;
}

// A finite nonzero double exactly as mantissa * 2^exponent with an odd
// mantissa.
inline void OddMantissa(double v, std::int64_t& mantissa, int& exponent)
{
    const double fraction = std::frexp(v, &exponent);
    mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    const int zeros = std::countr_zero(static_cast<std::uint64_t>(mantissa < 0 ? -mantissa : mantissa));
    mantissa /= std::int64_t{1} << zeros;
    exponent += zeros;
}

// A double of small magnitude as n / 2^exponent in lowest terms with
// 62 < exponent <= 126 (where FloatRatio's b does not fit 64 bits); false
// for any other.
inline bool FloatTinyRatio(double v, std::int64_t& n, int& exponent)
{
    if (!std::isfinite(v) || v == 0) return false;
    std::int64_t mantissa = 0;
    int e = 0;
    OddMantissa(v, mantissa, e);
    if (-e <= 62 || -e > 126) return false;
    n = mantissa;
    exponent = -e;
    return true;
}

// The refusal of a nan or an infinity.
std::string NotFiniteMessage(double v);

// x as an exact number: a str in the exact syntax as it stands, an int, a
// float or numpy scalar at its exact binary value, a Fraction, a Decimal (as
// str() writes it). function names the call in a TypeError.
Exact ExactOf(PyObject* x, const char* function);

// A whole-number bound (an int or numpy integer, not a bool) as an Exact
// with b = 1 or a text of digits; name names it in a TypeError.
Exact WholeOf(PyObject* value, const char* name);

// An int that fits 64 bits (a bool is no int here), as its value.
std::optional<std::int64_t> SmallInt(PyObject* value);

std::string TypeName(PyObject* x);

}  // namespace rationary::python
