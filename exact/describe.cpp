#include "describe.h"

#include <boost/multiprecision/integer.hpp>
#include <bit>
#include <charconv>
#include <cstring>

#include "describe_impl.h"
#include "word.h"

namespace rationary::exact {

Integer IntegerSquareRoot(const Integer& a) { return boost::multiprecision::sqrt(a); }

long FloorLog10(const Fraction& v) { return generic::FloorLog10Of(v); }

namespace {

// The two digits of v < 100 as the bytes of a 16-bit word, the first in the
// low byte.
std::uint64_t DigitPair(std::uint32_t v)
{
    return static_cast<std::uint64_t>('0' + v / 10) | static_cast<std::uint64_t>('0' + v % 10) << 8;
}

// The six-digit case of the figures, with the digits in one 64-bit word
// stored whole (on little-endian machines: the first digit in the lowest
// byte) and no loop but the one over the trailing zeros. It writes up to 8
// bytes past the text's end, within the room the callers give.
char* WriteSixDigits(char* out, bool negative, std::uint32_t mantissa, long exponent, bool withSign, char separator)
{
    if (negative) {
        *out++ = '-';
    } else if (withSign) {
        *out++ = '+';
    }
    const std::uint64_t word =
        DigitPair(mantissa / 10000) | DigitPair(mantissa / 100 % 100) << 16 | DigitPair(mantissa % 100) << 32;
    int kept = 6;  // the digits up to the last that is not 0
    for (std::uint32_t rest = mantissa; rest % 10 == 0; rest /= 10) --kept;
    if (exponent >= -4 && exponent < 6) {
        if (exponent < 0) {
            // "0", the separator, the zeros after it, the digits.
            std::memcpy(out, "00000000", 8);
            out[1] = separator;
            out += 1 - exponent;
            std::memcpy(out, &word, 8);
            return out + kept;
        }
        const int whole = static_cast<int>(exponent) + 1;  // the digits before the separator
        std::memcpy(out, &word, 8);
        if (kept <= whole) return out + whole;
        out[whole] = separator;
        const std::uint64_t decimals = word >> (8 * whole);
        std::memcpy(out + whole + 1, &decimals, 8);
        return out + kept + 1;
    }
    *out++ = static_cast<char>(word & 0xff);
    if (kept > 1) {
        *out++ = separator;
        const std::uint64_t decimals = word >> 8;
        std::memcpy(out, &decimals, 8);
        out += kept - 1;
    }
    const long power = exponent < 0 ? -exponent : exponent;  // below 100
    out[0] = 'e';
    out[1] = exponent < 0 ? '-' : '+';
    const std::uint64_t figures = DigitPair(static_cast<std::uint32_t>(power));
    std::memcpy(out + 2, &figures, 2);
    return out + 4;
}

}  // namespace

char* WriteSignificantDigits(char* out, bool negative, std::uint64_t mantissa, long exponent, int digits, bool withSign,
                             char separator)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (digits == 6 && mantissa >= 100000 && mantissa < 1000000 && exponent > -100 && exponent < 100) {
            return WriteSixDigits(out, negative, static_cast<std::uint32_t>(mantissa), exponent, withSign, separator);
        }
    }
    char text[24];  // exactly `digits` digits
    const int count = static_cast<int>(WriteDecimal(text, mantissa) - text);
    if (negative) {
        *out++ = '-';
    } else if (withSign) {
        *out++ = '+';
    }
    // The digits that stay: trailing zeros of the decimals go, and the
    // separator with them.
    int kept = count;
    const int integerDigits = exponent >= 0 && exponent < digits ? static_cast<int>(exponent) + 1 : 1;
    while (kept > integerDigits && text[kept - 1] == '0') --kept;
    if (exponent >= -4 && exponent < digits) {
        if (exponent < 0) {
            *out++ = '0';
            *out++ = separator;
            for (long i = 0; i < -exponent - 1; ++i) *out++ = '0';
            for (int i = 0; i < kept; ++i) *out++ = text[i];
        } else {
            for (int i = 0; i < kept; ++i) {
                if (i == integerDigits) *out++ = separator;
                *out++ = text[i];
            }
        }
        return out;
    }
    for (int i = 0; i < kept; ++i) {
        if (i == 1) *out++ = separator;
        *out++ = text[i];
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const long power = exponent < 0 ? -exponent : exponent;
    if (power < 10) *out++ = '0';
    return std::to_chars(out, out + 24, power).ptr;
}

std::string SignificantDigitsText(bool negative, std::uint64_t mantissa, long exponent, int digits, bool withSign,
                                  char separator)
{
    char out[kSignificantRoom];
    return std::string(out, WriteSignificantDigits(out, negative, mantissa, exponent, digits, withSign, separator));
}

std::string SignificantText(bool negative, const Integer& mantissa, long exponent, int digits, bool withSign,
                            char separator)
{
    return SignificantDigitsText(negative, static_cast<std::uint64_t>(mantissa), exponent, digits, withSign, separator);
}

std::string ErrorText(const Fraction& c, const Fraction& x, char separator)
{
    return generic::ErrorTextOf(c, x, separator);
}

std::optional<std::string> PpmText(const Fraction& c, const Fraction& x, char separator)
{
    return generic::PpmTextOf(c, x, separator);
}

std::string HurwitzRatioText(const Fraction& c, const Fraction& x, char separator)
{
    return generic::HurwitzRatioTextOf(c, x, separator);
}

std::optional<std::size_t> AgreeingDecimals(const Fraction& x, const Fraction& c)
{
    return generic::AgreeingDecimalsOf(x, c);
}

}  // namespace rationary::exact
