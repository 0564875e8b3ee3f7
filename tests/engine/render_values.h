// Seeded extended reals of the kinds where a rendering goes wrong, made from
// their fields and the engine's own operations, never from long double
// literals or the C library's long double functions, each draw of the
// generator in a statement of its own (the order of a call's arguments is the
// compiler's): every build makes the same values, whatever its long double.
// The rendering tests check them against the C library on the x87 unit;
// render_dump prints their renderings for the other builds to match.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/extended_bits.h"
#include "engine/target.h"

// In the engine's namespace: Abs and the other free functions of Extended
// are found there for either arithmetic.
namespace rationary::render_values {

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

// The kinds: whole doubles, extended reals of every exponent and the denormals,
// ties at the 15th significant digit and at the 18th decimal, powers of ten
// and their neighbours, doubles next to decimal midpoints, values half an ulp
// of a double off, single precision ratios, and the search's quotients.
class ValueSource {
public:
    explicit ValueSource(std::uint64_t seed) : random_(seed) {}

    Extended Next()
    {
        switch (random_() % 12) {
            case 0: {  // any finite double
                for (;;) {
                    const std::uint64_t bits = random_();
                    if (((bits >> 52) & 0x7FF) != 0x7FF) return FromDoubleBits(bits);
                }
            }
            case 1:
            case 11: {  // an extended real of a moderate exponent, either sign (twice as often as wide ones)
                const auto field = static_cast<std::uint16_t>(16383 - 150 + random_() % 300);
                const bool negative = random_() % 2 != 0;
                return ExtendedFromFields(negative, field, random_() | kIntegerBit);
            }
            case 2: {  // the denormals and wide exponents, either sign (the whole range rarely: the exact
                       // digits of 2^-16000 take a while)
                const std::uint64_t significand = random_();
                const std::uint64_t kind = random_() % 200;
                // (A denormal never has the integer bit: the unit makes no pseudo-denormals.)
                if (kind == 0) return ExtendedFromFields(false, 0, (significand & ~kIntegerBit) >> (random_() % 64));
                const int range = kind == 1 ? 16382 : kind % 2 == 0 ? 2000 : 300;
                const auto field =
                    static_cast<std::uint16_t>(16383 - range + static_cast<int>(random_() % (2 * range)));
                return ExtendedFromFields(kind % 2 == 0, field, significand | kIntegerBit);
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
            default: {  // a negative value, or rarely one of the format's edges (their exact digits take a while)
                const std::uint64_t which = random_() % 64;
                if (which != 0) return -Extended(static_cast<double>(random_() % 100000) / 7);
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

}  // namespace rationary::render_values
