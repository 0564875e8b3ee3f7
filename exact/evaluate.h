// The exact value of an expression tree (expression.h): every operation on
// exact rationals, every function of the table below where its value is
// rational, and a refusal that names the operator or the function and its
// position where there is no such value.
//
// The functions, one entry each in a table (evaluate.cpp):
//   abs(x), floor(x), ceil(x)
//   sqrt(x), cbrt(x), root(x, n)   the real root where it is rational;
//                                  root(x, n) for a whole n >= 1
//   binary64(x), binary32(x)       the nearest IEEE double, float to x, ties
//                                  to even, as the exact rational it is
// and x^y for a rational y = a/b in lowest terms: the b-th root of x to the
// power a, where it is rational.
//
// Limits, so that no text makes the evaluation hang or take unbounded
// memory: every value's numerator and denominator have at most kMaxValueBits
// bits (a power that would exceed it, 10^10^10 or 2^(2^40), is refused
// before it is computed), and the work of the whole evaluation is bounded
// (kMaxWork: each operation counts the product of its operands' sizes in
// 64-bit digits, which bounds its products and its gcds; a few operations
// on two values of 30,000 digits, thousands where one of them is small).
#pragma once

#include <cstddef>
#include <variant>

#include "expression.h"
#include "fraction.h"

namespace rationary::exact {

inline constexpr unsigned kMaxValueBits = 100000;  // about 30,100 decimal digits
inline constexpr double kMaxWork = 2.0e7;

using ValueResult = std::variant<Fraction, Refusal>;

// The names the exact evaluator knows, for ParseExpression.
Vocabulary ExactVocabulary();

ValueResult EvaluateExactly(const Expression& expression);

// The nearest value to x with a significand of `precision` bits and an
// exponent from minExponent to maxExponent (IEEE's emin, emax), ties to
// even, subnormals included; nothing when x rounds beyond the largest one.
// binary64 is (53, -1022, 1023), binary32 (24, -126, 127).
std::optional<Fraction> NearestBinary(const Fraction& x, unsigned precision, int minExponent, int maxExponent);

}  // namespace rationary::exact
