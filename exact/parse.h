// The exact number syntax: a text read as an exact rational, or refused.
//
// A number is an expression (expression.h) over exact rationals: the
// literals 3.14159, 0.1(6) (the group in brackets repeats for ever: 1/6),
// 2.5e-3, 1_000_000, the hexadecimal float 0x1.8p-1, the continued fraction
// [3; 7, 16] and the mixed number 2 11/16; the operators + - * / ^ with
// brackets; and the functions of evaluate.h (abs, floor, ceil, sqrt, cbrt,
// root, binary64, binary32). Its value is exact, evaluated by
// EvaluateExactly: "2^10/3" is 1024/3, "-3^2" is -9, "sqrt(9/4)" is 3/2,
// "8^(2/3)" is 4, "binary64(0.1)" is 3602879701896397/36028797018963968.
//
// Refusals: one line that names the first character that does not fit, its
// position (1-based, in bytes) and everything that could stand there; or
// what is wrong with a value that does: a division by zero (naming the '/'
// or the '^' and its position), a result that is not rational (sqrt(2)),
// a zero term of a continued fraction, an exponent beyond kMaxExponent, a
// text longer than kMaxTextLength, nesting deeper than kMaxNestingDepth, a
// value beyond kMaxValueBits. The limits bound the size of every value, so
// parsing and every query on the value end in bounded time and memory
// whatever the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "evaluate.h"
#include "expression.h"
#include "fraction.h"

namespace rationary::exact {

using ParseResult = std::variant<Fraction, Refusal>;

ParseResult ParseNumber(std::string_view text);

// A whole number of at least minimum in the same syntax (10^12, 1e6, 2^64,
// 1_000_000), or a refusal that says why the value is none.
using WholeResult = std::variant<Integer, Refusal>;
WholeResult ParseWholeNumber(std::string_view text, long minimum);

// A tolerance: a non-negative number in the syntax above, absolute, or
// ending in "%" or "ppm" (white space allowed before them), relative to
// the magnitude of the number it is applied to.
struct Tolerance {
    enum class Unit { Absolute, Percent, Ppm };
    Fraction amount;
    Unit unit = Unit::Absolute;
};
using ToleranceResult = std::variant<Tolerance, Refusal>;
ToleranceResult ParseTolerance(std::string_view text);
// The absolute tolerance around x.
Fraction AbsoluteTolerance(const Tolerance& tolerance, const Fraction& x);

}  // namespace rationary::exact
