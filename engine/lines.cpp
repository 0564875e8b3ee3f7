#include "lines.h"

#include <array>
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
inline std::uint64_t ScaledDecimals(std::uint64_t fraction, int shift)
{
    if (fraction == 0 || shift >= 128) return 0;  // f < 2^-64: f * 10^18 < 1/16
    const auto [quotient, roundUp] =
        render_detail::ShiftRightRounding(render_detail::Multiply(fraction, kScale), shift);
    return quotient + (roundUp ? 1 : 0);
}

// The fraction part x - trunc(x) rendered as "%.18Lf" renders it, from the
// exact binary value: the bits of the significand below the binary point.
// A negative x with a fraction renders with '-'; trunc leaves +0 for an
// integral x; infinity less itself is the default NaN, which is negative.
// The fraction bits of a finite x: fraction / 2^shift is the magnitude's
// fraction part.
struct FractionBits {
    std::uint64_t fraction;
    int shift;
};

inline FractionBits FractionOf(std::uint64_t significand, int exponent)
{
    if (exponent >= 63) return {0, 0};
    const int shift = 63 - (exponent == -16383 ? -16382 : exponent);
    return {shift >= 64 ? significand : significand & ((std::uint64_t{1} << shift) - 1), shift};
}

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
    const auto [fraction, shift] = FractionOf(significand, exponent);
    std::uint64_t decimals = ScaledDecimals(fraction, shift);
    char* out = text;
    if (fraction != 0 && x < 0) *out++ = '-';
    *out++ = decimals >= kScale ? '1' : '0';  // 0.9999999999999999999 renders as 1.000...
    if (decimals >= kScale) decimals -= kScale;
    *out++ = '.';
    *render_detail::WriteFixedDigits(out, decimals, kDecimals) = '\0';
}

// How many of the nine digits (leading zeros included) of a and b < 10^9
// agree from the first. Where the digits above a place differ, they differ
// above every lower place too, so the count is the number of places whose
// quotients agree: nine independent divisions by constants (which the
// compiler makes multiplications), no branch to mispredict.
std::int32_t CommonNineDigits(std::uint32_t a, std::uint32_t b)
{
    constexpr std::uint32_t kPlaces[9] = {100000000, 10000000, 1000000, 100000, 10000, 1000, 100, 10, 1};
    std::int32_t count = 0;
#pragma GCC unroll 9
    for (int i = 0; i < 9; ++i) count += a / kPlaces[i] == b / kPlaces[i] ? 1 : 0;
    return count;
}

// How many of the 18 digits (leading zeros included) of a and b < 10^18
// agree from the first: nine at a time, each in 32-bit arithmetic. Where the
// first nine all agree the count is nine and the count of the last nine,
// else the count of the first nine: one count, of the nines chosen without
// a branch.
std::int32_t CommonLeadingDigits(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t kNine = 1000000000;
    const auto aHigh = static_cast<std::uint32_t>(a / kNine);
    const auto bHigh = static_cast<std::uint32_t>(b / kNine);
    const auto aLow = static_cast<std::uint32_t>(a - aHigh * kNine);
    const auto bLow = static_cast<std::uint32_t>(b - bHigh * kNine);
    const bool highAgrees = aHigh == bHigh;
    return (highAgrees ? 9 : 0) + CommonNineDigits(highAgrees ? aLow : aHigh, highAgrees ? bLow : bHigh);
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

TargetDecimals::TargetDecimals(Extended x) : value_(x)
{
    if (!(x >= 0)) return;
    const auto [significand, exponent] = BitsOf(x);
    if (exponent == 16384) return;
    const auto [fraction, shift] = FractionOf(significand, exponent);
    decimals_ = Decimals(fraction, shift);
    plain_ = true;
}

std::uint64_t TargetDecimals::Decimals(std::uint64_t fraction, int shift)
{
    // A fraction part that rounds up to 1 renders as "1." and 18 zeros.
    const std::uint64_t scaled = ScaledDecimals(fraction, shift);
    return scaled >= kScale ? scaled - kScale : scaled;
}

std::int32_t CountAgreeingDecimals(Extended x, Extended c) { return CountAgreeingDecimals(TargetDecimals(x), c); }

std::int32_t CountAgreeingDecimals(const TargetDecimals& target, Extended c)
{
    const Extended x = target.value_;
    if (x == c) return -1;
    if (target.plain_ && c >= 0) {
        // Both renderings are "0." or "1." and 18 decimals: the decimals
        // compared as numbers, digit by digit from the first.
        const auto [significand, exponent] = BitsOf(c);
        if (exponent != 16384) {
            const auto [fraction, shift] = FractionOf(significand, exponent);
            return CommonLeadingDigits(target.decimals_, TargetDecimals::Decimals(fraction, shift));
        }
    }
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
    return FormatHitTexts(hit, TargetDecimals(x), separator);
}

HitTexts FormatHitTexts(const Hit& hit, const TargetDecimals& x, char separator)
{
    HitTexts texts;
    char* const begin = texts.text_;
    char* out = begin;
    texts.starts_[0] = 0;
    out = WriteIntToStr(out, hit.p);
    texts.numeratorLength_ = static_cast<std::uint8_t>(out - begin);
    out = Append(out, " / ", 3);
    out = WriteIntToStr(out, hit.q);
    texts.starts_[1] = static_cast<std::uint8_t>(out - begin);
    out = Append(out, "E/M=", 4);
    out = WriteDoubleToStr(out, static_cast<double>(hit.r), separator);
    texts.starts_[2] = static_cast<std::uint8_t>(out - begin);
    out = WriteDoubleToStr(out, static_cast<double>(hit.c), separator);
    const std::int32_t agreeing = CountAgreeingDecimals(x, hit.c);
    texts.agreeing_ = agreeing;
    if (agreeing == -1) {
        out = Append(out, " ( = )", 6);
    } else {
        out = Append(out, " (", 2);
        out = WriteIntToStr(out, agreeing);
        out = Append(out, " zc)", 4);
    }
    texts.starts_[3] = static_cast<std::uint8_t>(out - begin);
    std::memset(out, 0, HitTexts::kPieceCopySize);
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
