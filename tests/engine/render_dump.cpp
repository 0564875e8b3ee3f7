// render_dump <count> [seed]: the engine's renderings and result lines of
// <count> seeded extended reals (render_values.h), one line each: the value's
// fields, FloatToStr, the rendering of the value narrowed to a double, the
// fraction part that the agreeing decimals are counted on, the count against
// the value before, and every fourth value the three lines of a hit p / q
// near it, with either separator. On the x87 unit the renderings are checked
// against the C library (render_test.cpp); a build on the software
// arithmetic must print the same bytes as that one.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/extended_bits.h"
#include "engine/lines.h"
#include "engine/render.h"
#include "engine/search.h"
#include "render_values.h"

namespace rationary {
namespace {

using render_values::ValueSource;

// A hit p / q near x as the search's step makes it, q from 1 to 99,999; the
// numerator of x * q rounded, kept within 64 bits.
void PrintHit(ValueSource& source, Extended x)
{
    const auto q = static_cast<std::int32_t>(1 + source.Below(99999));
    const Extended scaled = x * Extended(q);
    if (!IsFinite(scaled) || Abs(scaled) >= Extended(static_cast<std::int64_t>(1) << 62)) return;
    const std::int64_t p = TruncToInt64(scaled) + static_cast<std::int64_t>(source.Below(3)) - 1;
    const Extended denominator = q;
    const Extended c = Extended(p) / denominator;
    const Extended bound = HurwitzBound / (denominator * denominator);
    const Hit hit{p, q, c, ToFloat(Abs(c - x) / bound)};
    for (const char separator : {'.', ','}) {
        const auto lines = FormatHitLines(hit, x, separator);
        std::printf("  hit %s | %s | %s\n", lines[0].c_str(), lines[1].c_str(), lines[2].c_str());
    }
}

}  // namespace
}  // namespace rationary

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <count> [seed]\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    using namespace rationary;
    render_values::ValueSource source(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 20261217);
    Extended previous = 0;
    for (long i = 0; i < count; ++i) {
        const Extended value = source.Next();
        const auto bits = BitsOf(value);
        std::printf("%016" PRIx64 "p%d%s %s", bits.significand, bits.exponent, SignBit(value) ? "-" : "",
                    FloatToStr(value).c_str());
        const double narrow = ToDouble(value);
        if (narrow - narrow == 0) {
            char text[kFloatTextSize];
            std::printf(" d=%.*s", static_cast<int>(WriteDoubleToStr(text, narrow, ',') - text), text);
        }
        std::printf(" f=%s n=%d\n", lines_detail::FractionPartText(value).c_str(),
                    CountAgreeingDecimals(value, previous));
        if (i % 4 == 0 && IsFinite(value)) PrintHit(source, value);
        previous = value;
    }
    return 0;
}
