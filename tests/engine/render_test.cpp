#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/lines.h"
#include "engine/render.h"

namespace {

using rationary::DecimalSeparator;
using rationary::Extended;
using rationary::FloatToStr;
using rationary::IntToStr;
using rationary::ScopedDecimalSeparator;

struct RenderCase {
    Extended value;
    const char* expected;
};

class FloatToStrCases : public ::testing::TestWithParam<RenderCase> {};

TEST_P(FloatToStrCases, RendersFifteenSignificantDigits)
{
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    GeneralFormat, FloatToStrCases,
    ::testing::Values(RenderCase{0, "0"}, RenderCase{-0.0L, "0"}, RenderCase{12, "12"}, RenderCase{3, "3"},
                      // E = -2 and E = -3 are still fixed, E = -4 is not.
                      RenderCase{0.001, "0.001"}, RenderCase{0.0001, "0.0001"}, RenderCase{0.00001, "1E-5"},
                      RenderCase{0.000012345, "1.2345E-5"},
                      // E = 15 is the last fixed exponent: a 15-digit integer, and 10^14.
                      RenderCase{123456789012345.0L, "123456789012345"}, RenderCase{1e14L, "100000000000000"},
                      RenderCase{1e15L, "1E15"}, RenderCase{1234567890123456.0L, "1.23456789012346E15"},
                      RenderCase{1.5e20L, "1.5E20"},
                      // Trailing zeros go; rounding at the 15th digit may carry into a new digit.
                      RenderCase{12.5, "12.5"}, RenderCase{0.1, "0.1"}, RenderCase{9.9999999999999999L, "10"},
                      RenderCase{999999999999999.9L, "1E15"}, RenderCase{0.000999999999999999999L, "0.001"},
                      // Negatives.
                      RenderCase{-2.5, "-2.5"}, RenderCase{-0.00001, "-1E-5"},
                      RenderCase{-123456789012345.0L, "-123456789012345"},
                      // Values the result lines show: doubles widened to extended.
                      RenderCase{static_cast<double>(22.0L / 7), "3.14285714285714"},
                      RenderCase{static_cast<double>(9563.0L / 3044), "3.1415900131406"},
                      RenderCase{static_cast<double>(0.31660486493L), "0.31660486493"},
                      RenderCase{static_cast<double>(static_cast<float>(0.31660486493L)), "0.316604852676392"},
                      RenderCase{5.45478671478959e-19, "5.45478671478959E-19"},
                      // Beyond the double range and below it: the extended digits themselves.
                      RenderCase{1e400L, "1E400"}, RenderCase{-2.5e-400L, "-2.5E-400"},
                      RenderCase{1.2345678901234567e308L * 100, "1.23456789012346E310"},
                      // Ties at the 15th digit go to the even neighbour; the extremes of both formats.
                      RenderCase{1234567890123455.0L, "1.23456789012346E15"},
                      RenderCase{1234567890123445.0L, "1.23456789012344E15"},
                      RenderCase{0.1000000000000005L, "0.100000000000001"},
                      RenderCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
                      RenderCase{std::numeric_limits<double>::max(), "1.79769313486232E308"},
                      RenderCase{std::numeric_limits<Extended>::max(), "1.18973149535723E4932"},
                      RenderCase{std::numeric_limits<Extended>::denorm_min(), "3.64519953188247E-4951"},
                      RenderCase{std::numeric_limits<Extended>::infinity(), "INF"},
                      RenderCase{-std::numeric_limits<Extended>::infinity(), "-INF"},
                      RenderCase{std::numeric_limits<Extended>::quiet_NaN(), "NAN"}));

TEST(FloatToStr, UsesTheDecimalSeparatorSetting)
{
    {
        const ScopedDecimalSeparator comma(',');
        EXPECT_EQ(DecimalSeparator, ',');
        EXPECT_EQ(FloatToStr(static_cast<double>(22.0L / 7)), "3,14285714285714");
        EXPECT_EQ(FloatToStr(0.001), "0,001");
        EXPECT_EQ(FloatToStr(1.5e20L), "1,5E20");
        EXPECT_EQ(FloatToStr(12), "12");
        EXPECT_EQ(FloatToStr(1e-5L), "1E-5");
    }
    EXPECT_EQ(DecimalSeparator, '.');
    EXPECT_EQ(FloatToStr(0.5), "0.5");
    // The explicit forms read no setting.
    EXPECT_EQ(FloatToStr(2.5, ','), "2,5");
    std::string out = "x=";
    rationary::AppendFloatToStr(out, 1.5e20L, ';');
    EXPECT_EQ(out, "x=1;5E20");
}

TEST(IntToStr, PlainDecimal)
{
    const struct {
        std::int64_t value;
        const char* expected;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-42, "-42"},
                 {99999, "99999"},
                 {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
                 {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
    for (const auto& c : cases) EXPECT_EQ(IntToStr(c.value), c.expected);
    // Each length on both sides of its bounds, where the digits are written
    // by pieces of their own.
    for (std::int64_t power = 1; power <= 1000000000000LL; power *= 10) {
        for (const std::int64_t value : {power - 1, power, power + 1, 2 * power - 1, 5 * power + 3}) {
            EXPECT_EQ(IntToStr(value), std::to_string(value));
            EXPECT_EQ(IntToStr(-value), std::to_string(-value));
        }
    }
}

// The general format laid out from the C library's "%.14Le" digits: the
// oracle for the digits, the layout by the format's rule.
std::string ReferenceFloatToStr(Extended value)
{
    if (value == 0) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", value);
    std::string digits;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    const int E = std::atoi(p + 1) + 1;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int k = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    if (E >= -3 && E <= 15) {
        if (E <= 0) return out + "0." + std::string(-E, '0') + digits;
        if (k <= E) return out + digits + std::string(E - k, '0');
        return out + digits.substr(0, E) + "." + digits.substr(E);
    }
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    return out + "E" + std::to_string(E - 1);
}

std::string ReferenceFractionPart(Extended x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.18Lf", x - std::trunc(x));
    return text;
}

// Seeded values of the kinds where a rendering goes wrong: whole doubles and
// extended reals of every exponent, ties at the 15th significant digit and at
// the 18th decimal, powers of ten and their neighbours, the doubles next to
// decimal midpoints, the values half an ulp of a double apart, and single
// precision ratios far below 1e-38.
class ValueSource {
public:
    explicit ValueSource(std::uint64_t seed) : random_(seed) {}

    Extended Next()
    {
        switch (random_() % 10) {
            case 0: {  // any finite double
                for (;;) {
                    const std::uint64_t bits = random_();
                    if (((bits >> 52) & 0x7FF) == 0x7FF) continue;
                    double value;
                    std::memcpy(&value, &bits, sizeof value);
                    return value;
                }
            }
            case 1: {  // an extended real with a moderate exponent
                const auto significand = static_cast<Extended>(random_() | (1ull << 63));
                return std::ldexp(significand, static_cast<int>(random_() % 300) - 150 - 63);
            }
            case 2: {  // an exact tie at the 15th digit: B / 2^j whose digits are B * 5^j, 16 of them
                const int j = static_cast<int>(random_() % 23);
                std::uint64_t five = 1;
                for (int i = 0; i < j; ++i) five *= 5;
                const std::uint64_t low = (1000000000000000ull + five - 1) / five;
                const std::uint64_t high = 9999999999999999ull / five;
                std::uint64_t b = low + random_() % (high - low + 1);
                if (b % 2 == 0) b = b + 1 <= high ? b + 1 : b - 1;
                return std::ldexp(static_cast<Extended>(b), -j);
            }
            case 3: {  // a tie at the 18th decimal, or near one, with an integer part
                const Extended fraction = static_cast<Extended>(random_() % (1u << 19)) / 0x1p19L;
                return static_cast<Extended>(random_() % 1000) + fraction;
            }
            case 4: {  // a power of ten, rounded, and its neighbours
                Extended value = std::pow(10.0L, static_cast<int>(random_() % 80) - 40);
                if (random_() % 2) value = static_cast<double>(value);
                const int steps = static_cast<int>(random_() % 5) - 2;
                for (int i = 0; i < steps; ++i) value = std::nextafter(value, 1e4000L);
                for (int i = 0; i > steps; --i) value = std::nextafter(value, -1.0L);
                return value;
            }
            case 5: {  // the double nearest a midpoint of two 15-digit decimals, and its neighbours
                char text[48];
                std::snprintf(text, sizeof text, "%llu5e%d",
                              static_cast<unsigned long long>(100000000000000ull + random_() % 900000000000000ull),
                              static_cast<int>(random_() % 60) - 45);
                double value = std::strtod(text, nullptr);
                const int steps = static_cast<int>(random_() % 3) - 1;
                if (steps != 0) value = std::nextafter(value, steps * 1e300);
                return value;
            }
            case 6: {  // half an ulp of a double away from a double
                const double base = static_cast<double>(std::ldexp(static_cast<Extended>(random_() | (1ull << 63)),
                                                                   static_cast<int>(random_() % 200) - 100 - 63));
                const Extended half = (static_cast<Extended>(std::nextafter(base, 1e300)) - base) / 2;
                return random_() % 2 ? base + half : base - half;
            }
            case 7: {  // a single precision ratio, down to its denormals
                const auto bits = static_cast<std::uint32_t>(random_() % 0x7F800000u);
                float ratio;
                std::memcpy(&ratio, &bits, sizeof ratio);
                return static_cast<double>(ratio);
            }
            case 8: {  // a fraction p / q as the search makes them
                const auto q = static_cast<std::int64_t>(1 + random_() % 99999);
                const auto p = static_cast<std::int64_t>(random_() % (q * 1000));
                const Extended c = static_cast<Extended>(p) / static_cast<Extended>(q);
                return random_() % 2 ? c : static_cast<double>(c);
            }
            default: {  // a negative value, or an extended real of any exponent
                if (random_() % 2) return -static_cast<Extended>(static_cast<double>(random_() % 100000) / 7);
                // (The whole range rarely: the exact digits of 2^-16000 take a while.)
                const auto significand = static_cast<Extended>(random_() | (1ull << 63));
                const int range = random_() % 200 == 0 ? 16000 : 2000;
                return std::ldexp(significand, static_cast<int>(random_() % (2 * range)) - range - 63);
            }
        }
    }

private:
    std::mt19937_64 random_;
};

long ValueCount()
{
    const char* count = std::getenv("RATIONARY_RENDER_VALUES");
    return count != nullptr ? std::atol(count) : 100000;
}

// In two halves of their own seeds, so that a parallel run takes both cores.
class SeededValues : public ::testing::TestWithParam<int> {};

TEST_P(SeededValues, FloatToStrAndFractionPartsAgreeWithTheCLibrary)
{
    ValueSource source(20261217 + GetParam());
    const long count = (ValueCount() + 1) / 2;
    Extended previous = 0;
    std::string previousPart = ReferenceFractionPart(0);
    for (long i = 0; i < count; ++i) {
        const Extended value = source.Next();
        ASSERT_EQ(FloatToStr(value), ReferenceFloatToStr(value)) << std::hexfloat << value << " (value " << i << ")";
        const auto narrow = static_cast<double>(value);
        if (std::isfinite(narrow)) {
            char text[rationary::kFloatTextSize];
            const std::string ours(text, rationary::WriteDoubleToStr(text, narrow, '.'));
            ASSERT_EQ(ours, ReferenceFloatToStr(narrow)) << std::hexfloat << narrow << " (value " << i << ")";
        }
        const std::string fractionPart = ReferenceFractionPart(value);
        ASSERT_EQ(rationary::lines_detail::FractionPartText(value), fractionPart)
            << std::hexfloat << value << " (value " << i << ")";
        // The count against the renderings, with the value before.
        int count = -1;
        if (value != previous) {
            count = 0;
            for (std::size_t j = 2; j < fractionPart.size() && fractionPart[j] == previousPart[j]; ++j) ++count;
        }
        ASSERT_EQ(rationary::CountAgreeingDecimals(value, previous), count)
            << std::hexfloat << value << " vs " << previous << " (value " << i << ")";
        previous = value;
        previousPart = fractionPart;
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, SeededValues, ::testing::Values(0, 1));

TEST(FractionPartText, EdgesOfTheFormat)
{
    for (const Extended value : {0.0L,
                                 -0.0L,
                                 -3.0L,
                                 -3.25L,
                                 0.9999999999999999995L,
                                 0.99999999999999999949L,
                                 -0.9999999999999999995L,
                                 0x1p-64L,
                                 0x1p-65L,
                                 0x1p-63L,
                                 0x1p-16445L,
                                 0x1p62L + 0.5L,
                                 0x1p63L,
                                 1e4000L,
                                 -1e4000L,
                                 std::numeric_limits<Extended>::denorm_min(),
                                 std::numeric_limits<Extended>::infinity(),
                                 -std::numeric_limits<Extended>::infinity(),
                                 std::numeric_limits<Extended>::quiet_NaN(),
                                 -std::numeric_limits<Extended>::quiet_NaN()}) {
        const std::string text = rationary::lines_detail::FractionPartText(value);
#ifdef _WIN32
        // The fraction part of an infinity or a NaN is a NaN, whose sign the
        // MinGW C library's truncl and printf do not keep as the x87 unit
        // leaves it; the engine writes the same text on every platform.
        if (std::isnan(value - std::trunc(value))) {
            EXPECT_TRUE(text == "nan" || text == "-nan") << text << " for " << std::hexfloat << value;
            continue;
        }
#endif
        EXPECT_EQ(text, ReferenceFractionPart(value)) << std::hexfloat << value;
    }
}

// The fast fixed-width path against the multi-word one on the same values,
// and the portable 128-bit product against the compiler's.
TEST(RenderDetail, FastAndExactDigitsAgree)
{
    using rationary::render_detail::SignificantDigits;
    using rationary::render_detail::SignificantDigitsExact;
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t m = random() | (1ull << 63);
        if (i % 3 == 0) m = (m >> 11) | (1ull << 52);  // a double's significand
        if (i % 7 == 0) m >>= random() % 64;           // a denormal's
        if (m == 0) m = 1;
        const int e = static_cast<int>(random() % 400) - 250;
        const auto fast = SignificantDigits(m, e);
        const auto exact = SignificantDigitsExact(m, e);
        ASSERT_EQ(fast.digits, exact.digits) << m << " * 2^" << e;
        ASSERT_EQ(fast.exponent, exact.exponent) << m << " * 2^" << e;
    }
}

TEST(RenderDetail, PortableProductIsTheFullProduct)
{
    using rationary::render_detail::Multiply;
    using rationary::render_detail::MultiplyPortable;
    std::mt19937_64 random(128);
    const std::uint64_t edges[] = {0, 1, 0xFFFFFFFFu, 0x100000000u, ~0ull, 1ull << 63, 1000000000000000000ull};
    for (const std::uint64_t a : edges) {
        for (const std::uint64_t b : edges) {
            EXPECT_EQ(MultiplyPortable(a, b).high, Multiply(a, b).high) << a << " * " << b;
            EXPECT_EQ(MultiplyPortable(a, b).low, Multiply(a, b).low) << a << " * " << b;
        }
    }
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t a = random() >> (random() % 64), b = random();
        const auto portable = MultiplyPortable(a, b);
        const auto wide = Multiply(a, b);
        ASSERT_TRUE(portable.high == wide.high && portable.low == wide.low) << a << " * " << b;
    }
#if defined(__SIZEOF_INT128__)
    // The compiler's product, against the halves written out.
    EXPECT_EQ(Multiply(~0ull, ~0ull).high, ~0ull - 1);
    EXPECT_EQ(Multiply(~0ull, ~0ull).low, 1u);
#endif
}

}  // namespace
