#include "describe.h"

#include <boost/multiprecision/integer.hpp>
#include <charconv>

#include "describe_impl.h"
#include "word.h"

namespace rationary::exact {

Integer IntegerSquareRoot(const Integer& a) { return boost::multiprecision::sqrt(a); }

long FloorLog10(const Fraction& v) { return generic::FloorLog10Of(v); }

char* WriteSignificantDigits(char* out, bool negative, std::uint64_t mantissa, long exponent, int digits, bool withSign,
                             char separator)
{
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
