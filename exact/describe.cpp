#include "describe.h"

#include <boost/multiprecision/integer.hpp>
#include <charconv>

#include "describe_impl.h"

namespace rationary::exact {

Integer IntegerSquareRoot(const Integer& a) { return boost::multiprecision::sqrt(a); }

long FloorLog10(const Fraction& v) { return generic::FloorLog10Of(v); }

std::string SignificantDigitsText(bool negative, std::uint64_t mantissa, long exponent, int digits, bool withSign,
                                  char separator)
{
    char text[24];  // exactly `digits` digits
    const int count = static_cast<int>(std::to_chars(text, text + sizeof text, mantissa).ptr - text);
    // Every text fits: a sign, "0." and four zeros, the digits, "e+" and the
    // exponent's figures.
    char out[96];
    int size = 0;
    if (negative) {
        out[size++] = '-';
    } else if (withSign) {
        out[size++] = '+';
    }
    // The digits that stay: trailing zeros of the decimals go, and the
    // separator with them.
    int kept = count;
    const int integerDigits = exponent >= 0 && exponent < digits ? static_cast<int>(exponent) + 1 : 1;
    while (kept > integerDigits && text[kept - 1] == '0') --kept;
    if (exponent >= -4 && exponent < digits) {
        if (exponent < 0) {
            out[size++] = '0';
            out[size++] = separator;
            for (long i = 0; i < -exponent - 1; ++i) out[size++] = '0';
            for (int i = 0; i < kept; ++i) out[size++] = text[i];
        } else {
            for (int i = 0; i < kept; ++i) {
                if (i == integerDigits) out[size++] = separator;
                out[size++] = text[i];
            }
        }
        return std::string(out, static_cast<std::size_t>(size));
    }
    for (int i = 0; i < kept; ++i) {
        if (i == 1) out[size++] = separator;
        out[size++] = text[i];
    }
    out[size++] = 'e';
    out[size++] = exponent < 0 ? '-' : '+';
    const long power = exponent < 0 ? -exponent : exponent;
    if (power < 10) out[size++] = '0';
    size = static_cast<int>(std::to_chars(out + size, out + sizeof out, power).ptr - out);
    return std::string(out, static_cast<std::size_t>(size));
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
