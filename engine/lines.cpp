#include "lines.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "extended_bits.h"
#include "render.h"

namespace rationary {

namespace {

constexpr int kDecimals = 18;
constexpr std::uint64_t kScale = 1000000000000000000ull;  // 10^18

// "-0." and 18 decimals, "nan" or "-nan", and a NUL.
using Rendering = char[24];

// f * 10^18 for f = fraction / 2^shift (shift >= 1), rounded to the nearest
// integer, ties to even: the product held in 128 bits, so exact.
std::uint64_t ScaledDecimals(std::uint64_t fraction, int shift)
{
    if (fraction == 0 || shift >= 128) return 0;  // f < 2^-64: f * 10^18 < 1/16
    const render_detail::Wide product = render_detail::Multiply(fraction, kScale);
    std::uint64_t quotient;
    bool half;
    bool below;
    if (shift < 64) {
        quotient = (product.low >> shift) | (product.high << (64 - shift));
        half = ((product.low >> (shift - 1)) & 1) != 0;
        below = (product.low & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
    } else if (shift == 64) {
        quotient = product.high;
        half = (product.low >> 63) != 0;
        below = (product.low << 1) != 0;
    } else {
        quotient = product.high >> (shift - 64);
        half = ((product.high >> (shift - 65)) & 1) != 0;
        below = (product.high & ((std::uint64_t{1} << (shift - 65)) - 1)) != 0 || product.low != 0;
    }
    if (half && (below || (quotient & 1) != 0)) ++quotient;
    return quotient;
}

// The fraction part x - trunc(x) rendered as "%.18Lf" renders it, from the
// exact binary value: the bits of the significand below the binary point.
// A negative x with a fraction renders with '-'; trunc leaves +0 for an
// integral x; infinity less itself is the default NaN, which is negative.
void RenderFractionPart(Extended x, Rendering& text)
{
    if (x != x) {
        std::strcpy(text, std::signbit(static_cast<double>(x)) ? "-nan" : "nan");
        return;
    }
    const auto [significand, exponent] = BitsOf(x);
    if (exponent == 16384) {
        std::strcpy(text, "-nan");
        return;
    }
    std::uint64_t fraction = 0;
    int shift = 0;
    if (exponent < 63) {
        shift = 63 - (exponent == -16383 ? -16382 : exponent);
        fraction = shift >= 64 ? significand : significand & ((std::uint64_t{1} << shift) - 1);
    }
    std::uint64_t decimals = ScaledDecimals(fraction, shift);
    char* out = text;
    if (fraction != 0 && x < 0) *out++ = '-';
    *out++ = decimals >= kScale ? '1' : '0';  // 0.9999999999999999999 renders as 1.000...
    if (decimals >= kScale) decimals -= kScale;
    *out++ = '.';
    for (int i = kDecimals - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    out[kDecimals] = '\0';
}

char* Append(char* out, const char* text, std::size_t size)
{
    std::memcpy(out, text, size);
    return out + size;
}

}  // namespace

std::string lines_detail::FractionPartText(Extended x)
{
    Rendering text;
    RenderFractionPart(x, text);
    return text;
}

std::int32_t CountAgreeingDecimals(Extended x, Extended c)
{
    if (x == c) return -1;
    Rendering first;
    Rendering second;
    RenderFractionPart(x, first);
    RenderFractionPart(c, second);
    std::int32_t count = 0;
    for (std::size_t i = 2; first[i] != '\0' && first[i] == second[i]; ++i) ++count;
    return count;
}

HitTexts FormatHitTexts(const Hit& hit, Extended x, char separator)
{
    HitTexts texts;
    char* const begin = texts.text_;
    char* out = begin;
    texts.starts_[0] = 0;
    out = WriteIntToStr(out, hit.p);
    out = Append(out, " / ", 3);
    out = WriteIntToStr(out, hit.q);
    texts.starts_[1] = static_cast<std::uint8_t>(out - begin);
    out = Append(out, "E/M=", 4);
    out = WriteDoubleToStr(out, static_cast<double>(hit.r), separator);
    texts.starts_[2] = static_cast<std::uint8_t>(out - begin);
    out = WriteDoubleToStr(out, static_cast<double>(hit.c), separator);
    const std::int32_t agreeing = CountAgreeingDecimals(x, hit.c);
    if (agreeing == -1) {
        out = Append(out, " ( = )", 6);
    } else {
        out = Append(out, " (", 2);
        out = WriteIntToStr(out, agreeing);
        out = Append(out, " zc)", 4);
    }
    texts.starts_[3] = static_cast<std::uint8_t>(out - begin);
    return texts;
}

std::array<std::string, 3> FormatHitLines(const Hit& hit, Extended x, char separator)
{
    const HitTexts texts = FormatHitTexts(hit, x, separator);
    return {std::string(texts.Fraction()), std::string(texts.Ratio()), std::string(texts.Value())};
}

std::array<std::string, 3> FormatHitLines(const Hit& hit, Extended x)
{
    return FormatHitLines(hit, x, DecimalSeparator);
}

}  // namespace rationary
