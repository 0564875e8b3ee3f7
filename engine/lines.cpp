#include "lines.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "render.h"

namespace rationary {

namespace {

constexpr std::size_t kRenderingSize = 52;

// The fraction part rendered in fixed notation with 18 decimals, as "%.18Lf"
// would, but always with a full stop: the comparison must not follow the locale.
void RenderFractionPart(Extended fraction, char (&buffer)[kRenderingSize]) {
    const auto result =
        std::to_chars(buffer, buffer + kRenderingSize - 1, fraction, std::chars_format::fixed, 18);
    *(result.ec == std::errc{} ? result.ptr : buffer) = '\0';
}

}  // namespace

std::int32_t CountAgreeingDecimals(Extended x, Extended c) {
    if (x == c) return -1;
    // truncl rather than an integer conversion: exact, and defined for every
    // finite value, however large.
    const Extended xf = x - std::trunc(x);
    const Extended cf = c - std::trunc(c);
    char first[kRenderingSize];
    char second[kRenderingSize];
    RenderFractionPart(xf, first);
    RenderFractionPart(cf, second);
    if (std::strlen(first) < 2 || std::strlen(second) < 2) return 0;

    std::int32_t count = 0;
    for (std::size_t i = 2; first[i] != '\0' && first[i] == second[i]; ++i) ++count;
    return count;
}

std::array<std::string, 3> FormatHitLines(const Hit& hit, Extended x) {
    std::array<std::string, 3> lines;
    lines[0] = IntToStr(hit.p) + " / " + IntToStr(hit.q);
    lines[1] = "E/M=" + FloatToStr(static_cast<double>(hit.r));

    lines[2] = FloatToStr(static_cast<double>(hit.c));
    const std::int32_t agreeing = CountAgreeingDecimals(x, hit.c);
    if (agreeing == -1) {
        lines[2] += " ( = )";
    } else {
        lines[2] += " (" + IntToStr(agreeing) + " zc)";
    }
    return lines;
}

}  // namespace rationary
