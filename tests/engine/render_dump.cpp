// render_dump <count> [seed]: the engine's renderings and result lines of
// <count> seeded extended reals, one line each: the value's fields, FloatToStr,
// the rendering of the value narrowed to a double, the fraction part that the
// agreeing decimals are counted on, the count against the value before, and
// every fourth value the three lines of a hit p / q near it, with either
// separator. The values are made from their fields and the engine's own
// operations, never from long double literals or the C library's long
// double functions, and each draw of the generator in a statement of its own
// (the order of a call's arguments is the compiler's), so that every build
// makes the same ones. On the x87 unit
// the renderings are checked against the C library (render_test.cpp,
// lines_test.cpp); a build on the software arithmetic must print the same
// bytes as that one.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/extended_bits.h"
#include "engine/lines.h"
#include "engine/render.h"
#include "engine/search.h"
#include "engine/target.h"

// In the engine's namespace: Abs and the other free functions of Extended
// are found there for either arithmetic.
namespace rationary {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

Extended FromDoubleBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Extended PowerOfTwo(int exponent)
{
    return ExtendedFromFields(false, static_cast<std::uint16_t>(16383 + exponent), kIntegerBit);
}

// The kinds of values where a rendering goes wrong, as render_test.cpp draws
// them: whole doubles, extended reals of every exponent and the denormals,
// ties at the 15th significant digit and at the 18th decimal, powers of ten
// and their neighbours, doubles next to decimal midpoints, values half an ulp
// of a double off, single precision ratios, and the search's quotients.
class ValueSource {
public:
    explicit ValueSource(std::uint64_t seed) : random_(seed) {}

    Extended Next()
    {
        switch (random_() % 11) {
            case 0: {  // any finite double
                for (;;) {
                    const std::uint64_t bits = random_();
                    if (((bits >> 52) & 0x7FF) != 0x7FF) return FromDoubleBits(bits);
                }
            }
            case 1: {  // an extended real of a moderate exponent, either sign
                const auto field = static_cast<std::uint16_t>(16383 - 150 + random_() % 300);
                const bool negative = random_() % 2 != 0;
                return ExtendedFromFields(negative, field, random_() | kIntegerBit);
            }
            case 2: {  // any exponent, the denormals and the largest among them
                const std::uint64_t significand = random_();
                if (random_() % 4 == 0) return ExtendedFromFields(false, 0, significand >> (random_() % 64));
                return ExtendedFromFields(false, static_cast<std::uint16_t>(1 + random_() % 0x7FFE),
                                          significand | kIntegerBit);
            }
            case 3: {  // an exact tie at the 15th digit: b / 2^j, b odd, b * 5^j of 16 digits
                const int j = static_cast<int>(random_() % 23);
                std::uint64_t five = 1;
                for (int i = 0; i < j; ++i) five *= 5;
                const std::uint64_t low = (1000000000000000ull + five - 1) / five;
                const std::uint64_t high = 9999999999999999ull / five;
                std::uint64_t b = low + random_() % (high - low + 1);
                if (b % 2 == 0) b = b + 1 <= high ? b + 1 : b - 1;
                return Extended(static_cast<std::int64_t>(b)) / PowerOfTwo(j);
            }
            case 4: {  // a tie at the 18th decimal, or near one, with an integer part
                const Extended fraction = Extended(static_cast<std::int64_t>(random_() % (1u << 19))) / PowerOfTwo(19);
                return Extended(static_cast<std::int64_t>(random_() % 1000)) + fraction;
            }
            case 5: {  // a power of ten as the parser rounds it, and its neighbours
                const int k = static_cast<int>(random_() % 80) - 40;
                const std::string text = k >= 0 ? "1" + std::string(k, '0') : "0." + std::string(-k - 1, '0') + "1";
                const auto bits = BitsOf(ParseTarget(text));
                const std::uint64_t significand = bits.significand + random_() % 5 - 2;
                return ExtendedFromFields(false, static_cast<std::uint16_t>(bits.exponent + 16383),
                                          significand | kIntegerBit);
            }
            case 6: {  // the double nearest a midpoint of two 15-digit decimals, and its neighbours
                char text[48];
                const std::uint64_t digits = std::uint64_t{100000000000000} + random_() % 900000000000000;
                const int exponent = static_cast<int>(random_() % 60) - 45;
                std::snprintf(text, sizeof text, "%" PRIu64 "5e%d", digits, exponent);
                std::uint64_t bits;
                const double value = std::strtod(text, nullptr);
                std::memcpy(&bits, &value, sizeof bits);
                return FromDoubleBits(bits + random_() % 3 - 1);
            }
            case 7: {  // half an ulp of a double away from a double
                const auto exponent = static_cast<std::uint64_t>(1023 - 100 + random_() % 200);
                const auto bits = exponent << 52 | random_() >> 12;
                const Extended base = FromDoubleBits(bits);
                const Extended half = (FromDoubleBits(bits + 1) - base) / Extended(2);
                return random_() % 2 != 0 ? base + half : base - half;
            }
            case 8: {  // a single precision ratio, down to its denormals
                const auto bits = static_cast<std::uint32_t>(random_() % 0x7F800000u);
                float ratio;
                std::memcpy(&ratio, &bits, sizeof ratio);
                return ratio;
            }
            case 9: {  // a quotient p / q as the search makes them, or it narrowed to a double
                const auto q = static_cast<std::int64_t>(1 + random_() % 99999);
                const auto p = static_cast<std::int64_t>(random_() % (q * 1000));
                const Extended c = Extended(p) / Extended(q);
                return random_() % 2 != 0 ? c : Extended(ToDouble(c));
            }
            default: {  // the format's edges
                const Extended edges[] = {Extended(0),
                                          -Extended(0),
                                          ExtendedFromFields(false, 0x7FFE, ~std::uint64_t{0}),  // the largest
                                          ExtendedFromFields(false, 0, 1),                       // the least
                                          ExtendedFromFields(false, 1, kIntegerBit),             // the least normal
                                          ExtendedFromFields(false, 0x7FFF, kIntegerBit),        // infinity
                                          ExtendedFromFields(true, 0x7FFF, kIntegerBit),
                                          ExtendedFromFields(false, 0x7FFF, kIntegerBit | kIntegerBit >> 1),  // NaN
                                          ExtendedFromFields(true, 0x7FFF, kIntegerBit | kIntegerBit >> 1),
                                          std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::denorm_min(),
                                          ExtendedFromFields(false, 16383 - 1, ~std::uint64_t{0}),
                                          ExtendedFromFields(true, 16383 + 62, ~std::uint64_t{0}),
                                          ExtendedFromFields(false, 16383 + 63, kIntegerBit)};
                return edges[random_() % (sizeof edges / sizeof edges[0])];
            }
        }
    }

    std::uint64_t Below(std::uint64_t n) { return random_() % n; }

private:
    std::mt19937_64 random_;
};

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
    ValueSource source(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 20261217);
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
