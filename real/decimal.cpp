#include "real/decimal.h"

#include <sstream>

namespace rationary::real {

namespace {

constexpr std::int64_t kMaxDigitsTopBit = std::int64_t{1} << 20;

Integer PowerOfTen(std::int64_t n) { return boost::multiprecision::pow(Integer(10), static_cast<unsigned>(n)); }

// |a| * 10^s as the exact fraction num / den.
void Scaled(const Dyadic& a, std::int64_t s, Integer& num, Integer& den)
{
    num = a.Mantissa();
    if (num.sign() < 0) num = -num;
    den = 1;
    if (s >= 0) {
        num *= PowerOfTen(s);
    } else {
        den = PowerOfTen(-s);
    }
    if (a.Exponent() >= 0) {
        num <<= static_cast<unsigned>(a.Exponent());
    } else {
        den <<= static_cast<unsigned>(-a.Exponent());
    }
}

// floor(log10 |a|) for a != 0: an estimate from the top bit, then the exact
// comparison with powers of ten.
std::int64_t DecimalExponent(const Dyadic& a)
{
    // log10 2 = 0.30102999566...; 30103/100000 errs by less than 1/10^6 per
    // bit, so the estimate is off by at most one either way here.
    std::int64_t k = a.TopBit() >= 0 ? a.TopBit() * 30103 / 100000 : -((-a.TopBit() * 30103 + 99999) / 100000) - 1;
    for (;;) {
        // Is |a| >= 10^k?
        Integer num, den;
        Scaled(a, -k, num, den);
        if (num < den) {
            --k;
            continue;
        }
        Scaled(a, -(k + 1), num, den);
        if (num >= den) {
            ++k;
            continue;
        }
        return k;
    }
}

// num / den rounded to nearest, ties to even.
Integer RoundHalfEven(const Integer& num, const Integer& den)
{
    Integer q, r;
    boost::multiprecision::divide_qr(num, den, q, r);
    Integer twice = r;
    twice <<= 1;
    if (twice > den || (twice == den && (q & 1) != 0)) ++q;
    return q;
}

}  // namespace

std::optional<Digits> SignificantDigits(const Interval& x, int d)
{
    if (d < 1) throw std::invalid_argument("SignificantDigits: at least one digit");
    if (x.IsPoint() && x.Lo().IsZero()) return Digits{false, "0", 0};
    if (x.ContainsZero()) return std::nullopt;
    for (const Dyadic& end : {x.Lo(), x.Hi()}) {
        if (end.TopBit() > kMaxDigitsTopBit || end.TopBit() < -kMaxDigitsTopBit) {
            throw MagnitudeError("the number's digits: its magnitude is beyond 2^" + std::to_string(kMaxDigitsTopBit));
        }
    }
    const bool negative = x.Sign() < 0;
    const Dyadic& inner = negative ? x.Hi() : x.Lo();  // the end nearer 0
    const Dyadic& outer = negative ? x.Lo() : x.Hi();
    std::int64_t k = DecimalExponent(inner);
    const std::int64_t s = d - 1 - k;
    Integer num, den;
    Scaled(inner, s, num, den);
    const Integer low = RoundHalfEven(num, den);
    Scaled(outer, s, num, den);
    const Integer high = RoundHalfEven(num, den);
    if (low != high) return std::nullopt;
    std::ostringstream text;
    text << low;
    std::string digits = text.str();
    if (static_cast<int>(digits.size()) > d) {  // rounded up to 10^d
        digits.pop_back();
        ++k;
    }
    return Digits{negative, digits, k};
}

std::string ScientificText(const Digits& digits)
{
    std::string text = digits.negative ? "-" : "";
    text += digits.digits.substr(0, 1);
    if (digits.digits.size() > 1) text += "." + digits.digits.substr(1);
    if (digits.exponent != 0) text += (digits.exponent > 0 ? "e+" : "e") + std::to_string(digits.exponent);
    return text;
}

}  // namespace rationary::real
