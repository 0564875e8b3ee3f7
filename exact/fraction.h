// Exact rationals of any size, on Boost.Multiprecision's cpp_int.
//
// Contract:
//  - A Fraction is p/q with q > 0 and gcd(|p|, q) = 1; 0 is 0/1. Every
//    function here that makes one returns it in that form.
//  - Nothing here keeps state between calls: the functions are safe to call
//    from any number of threads at once on different values.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <string>
#include <vector>

namespace rationary::exact {

using Integer = boost::multiprecision::cpp_int;

struct Fraction {
    Integer p = 0;
    Integer q = 1;
    friend bool operator==(const Fraction&, const Fraction&) = default;
};

// gcd(|a|, |b|), gcd(0, 0) = 0. Euclid's steps first, while one number is
// more than a word longer than the other: the library's binary gcd takes a
// step per bit of the larger number, each of that number's size, so a
// number of 60,000 bits and a small one would cost it 60,000 passes where
// one division does.
Integer Gcd(Integer a, Integer b);

// p/q in lowest terms with a positive denominator. q must not be 0
// (std::invalid_argument otherwise).
Fraction MakeFraction(Integer p, Integer q);
inline Fraction FromInteger(Integer n) { return Fraction{std::move(n), 1}; }

// -1, 0 or 1 as a < b, a = b, a > b.
int Compare(const Fraction& a, const Fraction& b);
int Sign(const Fraction& a);
Fraction Negate(Fraction a);
Fraction Abs(Fraction a);
Fraction Add(const Fraction& a, const Fraction& b);
Fraction Subtract(const Fraction& a, const Fraction& b);
Fraction Multiply(const Fraction& a, const Fraction& b);
// b must not be 0 (std::invalid_argument otherwise).
Fraction Divide(const Fraction& a, const Fraction& b);

// Floor and ceiling of a/b for b > 0, a of either sign.
Integer FloorDivide(const Integer& a, const Integer& b);
Integer CeilDivide(const Integer& a, const Integer& b);

// 10^n for n >= 0.
Integer PowerOfTen(unsigned n);

// Plain decimal, '-' for negatives.
std::string IntegerText(const Integer& n);
// "p/q", or "p" for an integer: the exact value as the JSON "number" key
// and the messages write it. The window's own "p / q" is FractionText.
std::string ValueText(const Fraction& a);
// "p / q", as the window's fraction list writes a fraction (always with
// its denominator).
std::string FractionText(const Fraction& a);
// "2 11/16", "-2 5/8", "5/16", "3": the mixed number of a, as --mixed
// writes it (and the exact syntax reads it back).
std::string MixedNumberText(const Fraction& a);

// The continued fraction of a: for a >= 0 the regular one [a0; a1, ...]
// (a_i >= 1 for i >= 1, the last term above 1 unless it is the only one);
// for a < 0 the mirror image of that of -a, every term negated.
std::vector<Integer> ContinuedFraction(const Fraction& a);
// "[a0; a1, a2]", or "[a0]" for an integer.
std::string ContinuedFractionText(const Fraction& a);

}  // namespace rationary::exact
