#include "fraction.h"

#include <stdexcept>

namespace rationary::exact {

Integer Gcd(Integer a, Integer b)
{
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    for (;;) {
        if (a < b) a.swap(b);
        if (b == 0) return a;
        // a >= b > 0: one more division while their sizes differ by more
        // than a word.
        if (msb(a) - msb(b) <= 64) return gcd(a, b);
        a %= b;
    }
}

Fraction MakeFraction(Integer p, Integer q)
{
    if (q == 0) throw std::invalid_argument("denominator is zero");
    if (q < 0) {
        p = -p;
        q = -q;
    }
    const Integer divisor = Gcd(p, q);
    if (divisor > 1) {
        p /= divisor;
        q /= divisor;
    }
    return Fraction{std::move(p), std::move(q)};
}

int Compare(const Fraction& a, const Fraction& b)
{
    if (a.q == b.q) return a.p < b.p ? -1 : (a.p == b.p ? 0 : 1);
    const Integer left = a.p * b.q;
    const Integer right = b.p * a.q;
    return left < right ? -1 : (left == right ? 0 : 1);
}

int Sign(const Fraction& a) { return a.p.sign(); }

Fraction Negate(Fraction a)
{
    a.p = -a.p;
    return a;
}

Fraction Abs(Fraction a)
{
    if (a.p < 0) a.p = -a.p;
    return a;
}

Fraction Add(const Fraction& a, const Fraction& b) { return MakeFraction(a.p * b.q + b.p * a.q, a.q * b.q); }

Fraction Subtract(const Fraction& a, const Fraction& b) { return MakeFraction(a.p * b.q - b.p * a.q, a.q * b.q); }

Fraction Multiply(const Fraction& a, const Fraction& b) { return MakeFraction(a.p * b.p, a.q * b.q); }

Fraction Divide(const Fraction& a, const Fraction& b)
{
    if (b.p == 0) throw std::invalid_argument("division by zero");
    return MakeFraction(a.p * b.q, a.q * b.p);
}

Integer FloorDivide(const Integer& a, const Integer& b)
{
    Integer quotient;
    Integer remainder;
    divide_qr(a, b, quotient, remainder);
    if (remainder < 0) --quotient;  // truncation went up for a negative a
    return quotient;
}

Integer CeilDivide(const Integer& a, const Integer& b)
{
    Integer quotient;
    Integer remainder;
    divide_qr(a, b, quotient, remainder);
    if (remainder > 0) ++quotient;
    return quotient;
}

// 5^n shifted by n bits: the products are on numbers of 0.7 times the bits.
Integer PowerOfTen(unsigned n) { return boost::multiprecision::pow(Integer(5), n) << n; }

std::string IntegerText(const Integer& n) { return n.str(); }

std::string ValueText(const Fraction& a)
{
    if (a.q == 1) return a.p.str();
    return a.p.str() + "/" + a.q.str();
}

std::string FractionText(const Fraction& a) { return a.p.str() + " / " + a.q.str(); }

std::vector<Integer> ContinuedFraction(const Fraction& a)
{
    // Euclid's algorithm on |p| and q; the terms of a negative number are
    // those of its magnitude, negated.
    const bool negative = a.p < 0;
    Integer n = negative ? Integer(-a.p) : a.p;
    Integer d = a.q;
    std::vector<Integer> terms;
    while (d != 0) {
        Integer quotient;
        Integer remainder;
        divide_qr(n, d, quotient, remainder);
        terms.push_back(negative ? Integer(-quotient) : quotient);
        n = std::move(d);
        d = std::move(remainder);
    }
    return terms;
}

std::string ContinuedFractionText(const Fraction& a)
{
    const std::vector<Integer> terms = ContinuedFraction(a);
    std::string out = "[";
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i == 1) out += "; ";
        if (i > 1) out += ", ";
        out += terms[i].str();
    }
    return out + "]";
}

}  // namespace rationary::exact
