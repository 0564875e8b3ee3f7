#include "lines.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "extended_bits.h"
#include "render.h"

namespace rationary {

namespace {

constexpr std::size_t kRenderingSize = 52;
constexpr int kDecimals = 18;

// The fraction part rendered in fixed notation with 18 decimals, as "%.18Lf"
// would, but always with a full stop: the comparison must not follow the locale.
void RenderFractionPart(Extended fraction, char (&buffer)[kRenderingSize])
{
    const auto result =
        std::to_chars(buffer, buffer + kRenderingSize - 1, fraction, std::chars_format::fixed, kDecimals);
    *(result.ec == std::errc{} ? result.ptr : buffer) = '\0';
}

// The 18 decimals that "%.18Lf" shows of a fraction part 0 <= f < 1: f * 10^18
// rounded to the nearest integer, ties to even, from the exact binary value
// f = m / 2^s (s >= 64), with m * 10^18 < 2^124 held in 128 bits. A result of
// 10^18 is the rendering "1.000000000000000000", whose decimals are all 0.
// Examples: 0.14159 -> "141590000000000000"; 2^-19 = 0.0000019073486328125
// -> "000001907348632812" (the tie goes to the even neighbour).
void RenderDecimals(Extended fraction, char (&digits)[kDecimals])
{
    const auto [significand, exponent] = BitsOf(fraction);
    const int shift = 63 - exponent;

    constexpr std::uint64_t kScale = 1000000000000000000ull;  // 10^18
    std::uint64_t decimals = 0;
    if (significand != 0 && shift < 128) {
        const unsigned __int128 scaled = static_cast<unsigned __int128>(significand) * kScale;
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        const unsigned __int128 rest = scaled & ((half << 1) - 1);
        decimals = static_cast<std::uint64_t>(scaled >> shift);
        if (rest > half || (rest == half && (decimals & 1) != 0)) ++decimals;
        if (decimals == kScale) decimals = 0;
    }  // else f < 2^-64 and f * 10^18 < 1/2 rounds to 0
    for (int i = kDecimals - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
}

}  // namespace

std::int32_t CountAgreeingDecimals(Extended x, Extended c)
{
    if (x == c) return -1;
    // truncl rather than an integer conversion: exact, and defined for every
    // finite value, however large.
    const Extended xf = x - std::trunc(x);
    const Extended cf = c - std::trunc(c);
    std::int32_t count = 0;
    if (xf >= 0 && xf < 1 && cf >= 0 && cf < 1) {
        char first[kDecimals];
        char second[kDecimals];
        RenderDecimals(xf, first);
        RenderDecimals(cf, second);
        while (count < kDecimals && first[count] == second[count]) ++count;
        return count;
    }
    // Negative or non-finite parts, which no target and no listed fraction
    // has: the renderings themselves, character for character.
    char first[kRenderingSize];
    char second[kRenderingSize];
    RenderFractionPart(xf, first);
    RenderFractionPart(cf, second);
    if (std::strlen(first) < 2 || std::strlen(second) < 2) return 0;
    for (std::size_t i = 2; first[i] != '\0' && first[i] == second[i]; ++i) ++count;
    return count;
}

std::array<std::string, 3> FormatHitLines(const Hit& hit, Extended x)
{
    std::array<std::string, 3> lines;
    for (auto& line : lines) line.reserve(40);  // one allocation each: every line fits
    lines[0] += IntToStr(hit.p);
    lines[0] += " / ";
    lines[0] += IntToStr(hit.q);
    lines[1] += "E/M=";
    AppendFloatToStr(lines[1], static_cast<double>(hit.r));

    AppendFloatToStr(lines[2], static_cast<double>(hit.c));
    const std::int32_t agreeing = CountAgreeingDecimals(x, hit.c);
    if (agreeing == -1) {
        lines[2] += " ( = )";
    } else {
        lines[2] += " (";
        lines[2] += IntToStr(agreeing);
        lines[2] += " zc)";
    }
    return lines;
}

}  // namespace rationary
