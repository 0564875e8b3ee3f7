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

// The sum and the product as Knuth gives them (TAOCP 4.5.1): the gcds are
// taken of the operands' own parts, so that a value with a large
// denominator and a small one (or an integer) need no gcd of the large
// one's size, and the result comes out in lowest terms.
namespace {

Fraction Sum(const Fraction& a, const Integer& bp, const Integer& bq)
{
    const Integer d1 = Gcd(a.q, bq);
    if (d1 == 1) return Fraction{a.p * bq + bp * a.q, a.q * bq};
    const Integer aq = a.q / d1;
    const Integer t = a.p * (bq / d1) + bp * aq;
    if (t == 0) return Fraction{0, 1};
    const Integer d2 = Gcd(t, d1);
    if (d2 == 1) return Fraction{t, aq * bq};
    return Fraction{t / d2, aq * (bq / d2)};
}

// (ap/aq) (bp/bq) for aq, bq > 0, either fraction in lowest terms.
Fraction Product(const Integer& ap, const Integer& aq, const Integer& bp, const Integer& bq)
{
    if (ap == 0 || bp == 0) return Fraction{0, 1};
    const Integer g1 = Gcd(ap, bq);
    const Integer g2 = Gcd(bp, aq);
    Integer p = (g1 == 1 ? ap : ap / g1) * (g2 == 1 ? bp : bp / g2);
    Integer q = (g2 == 1 ? aq : aq / g2) * (g1 == 1 ? bq : bq / g1);
    return Fraction{std::move(p), std::move(q)};
}

}  // namespace

Fraction Add(const Fraction& a, const Fraction& b) { return Sum(a, b.p, b.q); }

Fraction Subtract(const Fraction& a, const Fraction& b) { return Sum(a, -b.p, b.q); }

Fraction Multiply(const Fraction& a, const Fraction& b) { return Product(a.p, a.q, b.p, b.q); }

Fraction Divide(const Fraction& a, const Fraction& b)
{
    if (b.p == 0) throw std::invalid_argument("division by zero");
    if (b.p < 0) return Product(a.p, a.q, -b.q, -b.p);
    return Product(a.p, a.q, b.q, b.p);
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

std::string MixedNumberText(const Fraction& fraction)
{
    if (fraction.q == 1) return fraction.p.str();
    const bool negative = fraction.p < 0;
    const Integer magnitude = negative ? Integer(-fraction.p) : fraction.p;
    const Integer whole = magnitude / fraction.q;
    const Integer rest = magnitude % fraction.q;
    std::string out = negative ? "-" : "";
    if (whole != 0) out += whole.str() + " ";
    return out + rest.str() + "/" + fraction.q.str();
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
