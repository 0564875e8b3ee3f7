#include "describe.h"

#include <boost/multiprecision/integer.hpp>
#include <cmath>
#include <cstdint>

namespace rationary::exact {

namespace {

// c - x, not reduced: the figures need no gcd of x's size.
Fraction Gap(const Fraction& c, const Fraction& x) { return Fraction{c.p * x.q - x.p * c.q, c.q * x.q}; }

// v * 10^shift for shift of either sign, not reduced.
Fraction ScaleByTen(const Fraction& v, long shift)
{
    if (shift >= 0) return Fraction{v.p * PowerOfTen(static_cast<unsigned>(shift)), v.q};
    return Fraction{v.p, v.q * PowerOfTen(static_cast<unsigned>(-shift))};
}

// v >= 10^e for v > 0, with power = 10^|e|.
bool AtLeastPowerOfTen(const Fraction& v, long e, const Integer& power)
{
    if (e >= 0) return v.p >= v.q * power;
    return v.p * power >= v.q;
}

// floor(log10 v) for v > 0, and 10^|floor(log10 v)|: an estimate from the
// bit lengths, off by at most a few, then exact comparisons. The power is
// computed once and moved by a factor of 10 from there: a value of 10,000
// digits would otherwise cost a power of that size for each comparison,
// and a list of 10,000 rows as many.
struct Log10 {
    long exponent;
    Integer power;
};
Log10 FloorLog10AndPower(const Fraction& v)
{
    const double bits = static_cast<double>(msb(v.p)) - static_cast<double>(msb(v.q));
    Log10 log{static_cast<long>(std::floor(bits * 0.30102999566398120)), 0};
    log.power = PowerOfTen(static_cast<unsigned>(log.exponent < 0 ? -log.exponent : log.exponent));
    auto down = [&] {
        if (log.exponent > 0) {
            log.power /= 10;
        } else {
            log.power *= 10;
        }
        --log.exponent;
    };
    auto up = [&] {
        if (log.exponent >= 0) {
            log.power *= 10;
        } else {
            log.power /= 10;
        }
        ++log.exponent;
    };
    while (!AtLeastPowerOfTen(v, log.exponent, log.power)) down();
    for (;;) {
        up();
        if (!AtLeastPowerOfTen(v, log.exponent, log.power)) break;
    }
    down();
    return log;
}

// v * 10^(digits - 1 - e) for e = floor(log10 v), from 10^|e|.
Fraction ScaleToDigits(const Fraction& v, const Log10& log, int digits)
{
    const long shift = digits - 1 - log.exponent;
    if (log.exponent < 0) return Fraction{v.p * log.power * PowerOfTen(static_cast<unsigned>(digits - 1)), v.q};
    if (shift >= 0) return Fraction{v.p * PowerOfTen(static_cast<unsigned>(shift)), v.q};
    return Fraction{v.p, v.q * (log.power / PowerOfTen(static_cast<unsigned>(digits - 1)))};
}

// |v| rounded half to even to kSignificantDigits, as SignificantText wants it.
std::string RoundedText(const Fraction& v, bool withSign, char separator)
{
    if (Sign(v) == 0) return "0";
    const Fraction magnitude = Abs(v);
    const Log10 log = FloorLog10AndPower(magnitude);
    long exponent = log.exponent;
    const Fraction scaled = ScaleToDigits(magnitude, log, kSignificantDigits);
    Integer mantissa;
    Integer remainder;
    divide_qr(scaled.p, scaled.q, mantissa, remainder);
    const Integer twice = 2 * remainder;
    if (twice > scaled.q || (twice == scaled.q && (mantissa % 2) != 0)) ++mantissa;
    if (mantissa == PowerOfTen(kSignificantDigits)) {
        mantissa = PowerOfTen(kSignificantDigits - 1);
        ++exponent;
    }
    return SignificantText(Sign(v) < 0, mantissa, exponent, kSignificantDigits, withSign, separator);
}

}  // namespace

long FloorLog10(const Fraction& v) { return FloorLog10AndPower(v).exponent; }

std::string SignificantText(bool negative, const Integer& mantissa, long exponent, int digits, bool withSign,
                            char separator)
{
    std::string text = mantissa.str();  // exactly `digits` digits
    std::string out;
    if (negative) {
        out += '-';
    } else if (withSign) {
        out += '+';
    }
    auto trimmed = [&](std::string body) {
        // Trailing zeros of the decimals go, and the separator with them.
        const std::size_t point = body.find(separator);
        if (point == std::string::npos) return body;
        while (body.back() == '0') body.pop_back();
        if (body.back() == separator) body.pop_back();
        return body;
    };
    if (exponent >= -4 && exponent < digits) {
        std::string body;
        if (exponent < 0) {
            body = "0";
            body += separator;
            body.append(static_cast<std::size_t>(-exponent - 1), '0');
            body += text;
        } else {
            body = text.substr(0, static_cast<std::size_t>(exponent) + 1);
            if (static_cast<std::size_t>(exponent) + 1 < text.size()) {
                body += separator;
                body += text.substr(static_cast<std::size_t>(exponent) + 1);
            }
        }
        return out + trimmed(body);
    }
    std::string body = text.substr(0, 1);
    body += separator;
    body += text.substr(1);
    out += trimmed(body);
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    if (power.size() < 2) out += '0';
    return out + power;
}

std::string ErrorText(const Fraction& c, const Fraction& x, char separator)
{
    return RoundedText(Gap(c, x), true, separator);
}

std::optional<std::string> PpmText(const Fraction& c, const Fraction& x, char separator)
{
    const Fraction error = Gap(c, x);
    if (Sign(error) == 0) return "0";
    if (Sign(x) == 0) return std::nullopt;
    // (c - x) / |x| = (c.p x.q - x.p c.q) / (c.q |x.p|)
    const Integer magnitude = x.p < 0 ? Integer(-x.p) : x.p;
    return RoundedText(Fraction{error.p * 1000000, c.q * magnitude}, true, separator);
}

std::string HurwitzRatioText(const Fraction& c, const Fraction& x, char separator)
{
    const Fraction error = Abs(Gap(c, x));
    if (Sign(error) == 0) return "0";
    // r = sqrt(5) a / b with a/b = q^2 |x - c|; r^2 = 5 a^2 / b^2.
    const Fraction scaled{error.p * c.q, x.q};
    const Fraction square{5 * scaled.p * scaled.p, scaled.q * scaled.q};
    // 10^(2e) <= r^2 < 10^(2e+2): e = floor(floor(log10 r^2) / 2).
    const long squareLog = FloorLog10(square);
    long exponent = squareLog >= 0 ? squareLog / 2 : -((-squareLog + 1) / 2);
    // m = floor(r 10^s + 1/2), s = digits - 1 - e: the largest m with
    // (2m - 1)^2 <= 4 r^2 10^(2s), i.e. m = (isqrt(floor(4 r^2 10^(2s))) + 1) / 2.
    const long shift = kSignificantDigits - 1 - exponent;
    Fraction scaledSquare = ScaleByTen(square, 2 * shift);
    scaledSquare.p *= 4;
    const Integer root = boost::multiprecision::sqrt(Integer(scaledSquare.p / scaledSquare.q));
    Integer mantissa = (root + 1) / 2;
    if (mantissa == PowerOfTen(kSignificantDigits)) {
        mantissa = PowerOfTen(kSignificantDigits - 1);
        ++exponent;
    }
    return SignificantText(false, mantissa, exponent, kSignificantDigits, false, separator);
}

std::optional<std::size_t> AgreeingDecimals(const Fraction& x, const Fraction& c)
{
    if (x == c) return std::nullopt;
    const Fraction ux = Abs(x);
    const Fraction uc = Abs(c);
    Integer wholeX;
    Integer restX;
    Integer wholeC;
    Integer restC;
    divide_qr(ux.p, ux.q, wholeX, restX);
    divide_qr(uc.p, uc.q, wholeC, restC);
    if (wholeX != wholeC) return 0;
    if (ux == uc) return std::nullopt;  // c = -x: every decimal agrees
    // Long division of both fraction parts, 18 digits at a time, to the
    // first chunk that differs, then to its first digit that does. The
    // difference comes within about log10(q_x q_c) digits, since the two
    // differ by at least 1/(q_x q_c); a chunk costs one division of x's
    // size, as a single digit would.
    static constexpr int kChunkDigits = 18;
    static constexpr std::uint64_t kChunkScale = 1000000000000000000ULL;  // 10^18
    std::size_t count = 0;
    for (;;) {
        Integer chunkX;
        Integer chunkC;
        divide_qr(Integer(restX * kChunkScale), ux.q, chunkX, restX);
        divide_qr(Integer(restC * kChunkScale), uc.q, chunkC, restC);
        if (chunkX != chunkC) {
            // The digits of both chunks, leading zeros included.
            std::uint64_t digitsX = static_cast<std::uint64_t>(chunkX);
            std::uint64_t digitsC = static_cast<std::uint64_t>(chunkC);
            std::uint64_t scale = kChunkScale / 10;
            for (int digit = 0; digit < kChunkDigits; ++digit) {
                if (digitsX / scale != digitsC / scale) return count;
                digitsX %= scale;
                digitsC %= scale;
                scale /= 10;
                ++count;
            }
        }
        count += kChunkDigits;
    }
}

}  // namespace rationary::exact
